// The show clock, firing of events and the action catalogue.
#include <cstring>

#include "timeline_fixture.h"

namespace timeline_test {
namespace {

// Gives the eight fields distinct values, so a swapped or skipped field shows up in a comparison.
// Base 100 yields target (100, 101, 102), eye (103, 104, 105), roll 1 and zoom 2.5625.
content::CameraRecord cameraWith(double base) {
    return {base, base + 1, base + 2, base + 3, base + 4, base + 5, base / 100, 1 + base / 64};
}

// Compares raw bytes, so a difference in the last bit fails, and so would -0.0 against 0.0.
// Expected values must be computed with the same precision as the code under test.
void expectCamera(const content::CameraRecord& got, const content::CameraRecord& want) {
    EXPECT_EQ(0, std::memcmp(&got, &want, sizeof got))
        << "target " << got.targetX << " " << got.targetY << " " << got.targetZ << " eye "
        << got.eyeX << " " << got.eyeY << " " << got.eyeZ << " roll " << got.roll << " zoom "
        << got.zoom;
}

TEST_F(TimelineTest, ClockIsTicksSinceShowStart) {
    frameAt(1234);
    EXPECT_EQ(scene.showClockMs, 1234.0);
}

TEST_F(TimelineTest, EventsDueBeforeTheFirstFrameFireInItOnceEach) {
    addEvent(0, {action(SetScn, 0, 4)});
    addEvent(500, {action(SetNorm, 0, 1, 2, 3)});
    addEvent(1000, {action(SetScn, 0, 9)});
    frameAt(700);
    EXPECT_EQ(scene.currentScene, 4);
    EXPECT_EQ(scene.objects[1][2].normalMode, 3);
    EXPECT_EQ(scene.eventFired[0], 1);
    EXPECT_EQ(scene.eventFired[1], 1);
    EXPECT_EQ(scene.eventFired[2], 0);

    // Fired events do not fire again; the later one fires at its time.
    scene.currentScene = 7;
    // Overwriting what the fired events had set makes a second firing visible: it would bring back
    // 4 and 3.
    scene.objects[1][2].normalMode = 0;
    frameAt(999);
    EXPECT_EQ(scene.currentScene, 7);
    EXPECT_EQ(scene.objects[1][2].normalMode, 0);
    // An event is due as soon as the clock equals its time.
    frameAt(1000);
    EXPECT_EQ(scene.currentScene, 9);
}

TEST_F(TimelineTest, EventsOfOneFrameFireInIndexOrderAndSeeEachOther) {
    scene.cameras[1] = cameraWith(100);
    scene.cameras[2] = cameraWith(200);
    scene.cameras[5] = cameraWith(500);
    // Index order, not time order: the slide starts first and the camera switch
    // after it stops it. In time order the slide would win.
    addEvent(200, {action(SldCam, 1000, 1, 2)});
    addEvent(100, {action(SetCam, 0, 5)});
    frameAt(300);
    EXPECT_EQ(scene.currentCameraIndex, 5);
    EXPECT_EQ(state.cameraSlide.active, 0);
    expectCamera(scene.currentCamera, scene.cameras[5]);
}

TEST_F(TimelineTest, SceneCameraAndSlideAtTimeZeroApplyInTheFirstFrame) {
    scene.cameras[0] = {0, 0, 0, 0, 0, 100, 0, 1};
    scene.cameras[3] = {64, -32, 16, 300, 200, -100, 0.5, 2};
    // The order matters: SetCam stops a running slide, so SldCam has to follow it. The slide goes
    // from camera 3 to camera 0 in 20000 ms.
    addEvent(0, {action(SetScn, 0, 4), action(SetCam, 0, 3), action(SldCam, 20000, 3, 0)});
    // The slide counts from the event's time 0, not from the frame that fires it, so this first
    // frame is already 16 ms in, at t = 0.0008.
    frameAt(16);
    EXPECT_EQ(scene.currentScene, 4);
    EXPECT_EQ(scene.currentCameraIndex, 3);
    EXPECT_EQ(state.cameraSlide.active, 1);
    // t = 16 / 20000, weights and products in single precision.
    const float t = 16.0f / 20000.0f;
    const float u = 1.0f - t;
    const content::CameraRecord& from = scene.cameras[3];
    const content::CameraRecord& to = scene.cameras[0];
    // Inputs are narrowed to float before multiplying and the sum is widened only at the end;
    // working in double would change low bits and fail the byte comparison.
    auto lerp = [&](double a, double b) { return double(float(a) * u + float(b) * t); };
    const content::CameraRecord want{lerp(from.targetX, to.targetX), lerp(from.targetY, to.targetY),
                                     lerp(from.targetZ, to.targetZ), lerp(from.eyeX, to.eyeX),
                                     lerp(from.eyeY, to.eyeY),       lerp(from.eyeZ, to.eyeZ),
                                     lerp(from.roll, to.roll),       lerp(from.zoom, to.zoom)};
    expectCamera(scene.currentCamera, want);
    // eyeX = 300 x 0.9992 + 0 x 0.0008 = 299.76, which is 0.24 away from camera 3.
    EXPECT_NEAR(scene.currentCamera.eyeX, 300, 0.25);  // close to camera 3
}

TEST_F(TimelineTest, NoEventsMeansNothingFires) {
    // A record beyond the count is not part of the track.
    scene.events[0].actionCount = 1;
    scene.events[0].actions[0] = action(SetScn, 0, 9);
    frameAt(5000);
    EXPECT_EQ(scene.showClockMs, 5000.0);
    EXPECT_EQ(scene.currentScene, 0);
    EXPECT_EQ(scene.eventFired[0], 0);
}

TEST_F(TimelineTest, OnlyTheEventsActionCountRuns) {
    addEvent(0, {action(SetScn, 0, 4), action(SetScn, 0, 5)});
    // Both actions stay in the record; running the second as well would leave scene 5.
    scene.events[0].actionCount = 1;
    frameAt(0);
    EXPECT_EQ(scene.currentScene, 4);
}

TEST_F(TimelineTest, UnknownTypesAndScenesOutOfRangeHaveNoEffect) {
    // pCamEye and pCamTgt are in the catalogue but change nothing here; 13 is the first number
    // past the table, and 64 is one past the highest scene, 63.
    addEvent(0, {action(pCamEye, 0, 1, 2, 3), action(pCamTgt, 0, 1, 2, 3), action(13, 0, 1),
                 action(255, 0, 1), action(SetScn, 0, 64), action(SetNorm, 0, 64, 0, 5)});
    const content::CameraRecord before = scene.currentCamera;
    frameAt(0);
    EXPECT_EQ(scene.currentScene, 0);
    EXPECT_EQ(scene.objects[0][0].normalMode, 0);
    expectCamera(scene.currentCamera, before);
    // The event counts as fired even though none of its actions had an effect.
    EXPECT_EQ(scene.eventFired[0], 1);
}

TEST_F(TimelineTest, SetCamStopsEveryCameraMotion) {
    scene.cameras[7] = cameraWith(700);
    state.cameraSlide.active = 1;
    state.cameraCapture.active = 1;
    state.cameraRide.active = 1;
    addEvent(0, {action(SetCam, 0, 7)});
    frameAt(0);
    EXPECT_EQ(state.cameraSlide.active, 0);
    EXPECT_EQ(state.cameraCapture.active, 0);
    EXPECT_EQ(state.cameraRide.active, 0);
    expectCamera(scene.currentCamera, scene.cameras[7]);
}

TEST_F(TimelineTest, ShowStartClearsSlidesButKeepsRidesAndSlots) {
    addEvent(0, {action(SldMat, 1000, 1, 2), action(SldObj, 1000, 0, 1, 0, 2),
                 action(SldCam, 1000, 1, 2)});
    frameAt(10);
    // Set by hand after the frame, so that the frame's own updates cannot change these values
    // before the clear.
    state.cameraCapture.active = 1;
    state.cameraRide.active = 1;
    state.objectRideCount = 1;
    state.splineSlots[3].count = 4;
    timeline::clearTimelineRunningState();
    EXPECT_EQ(scene.eventFired[0], 0);
    EXPECT_EQ(state.materialSlides[1].active, 0);
    EXPECT_EQ(state.objectSlides[0].active, 0);
    EXPECT_EQ(state.objectSlideCount, 0);
    EXPECT_EQ(state.cameraSlide.active, 0);
    EXPECT_EQ(state.cameraCapture.active, 0);
    EXPECT_EQ(state.cameraRide.active, 1);
    EXPECT_EQ(state.objectRideCount, 1);
    EXPECT_EQ(state.splineSlots[3].count, 4);
}

TEST(ActionTable, NamesAreTheContentsInTypeOrder) {
    // The position in this list is the type number. A new action type needs its name here at the
    // same index, because the loop reads one name for each type up to kActionTypeCount.
    const char* names[] = {"SetScn",    "SetCam",  "SldCam",    "SldMat",    "SldObj",
                           "CamCap",    "SetNorm", "GetSplObj", "SplineObj", "GetSplCam",
                           "SplineCam", "pCamEye", "pCamTgt"};
    for (int type = 0; type < timeline::kActionTypeCount; ++type) {
        EXPECT_EQ(timeline::actionByName(names[type]), type) << names[type];
    }
    EXPECT_EQ(timeline::actionByName("SetScene"), -1);
    for (const timeline::ActionInfo& info : timeline::kActions) {
        for (int k = 0; k < info.operandCount; ++k) EXPECT_NE(info.operands[k].name, nullptr);
    }
    EXPECT_TRUE(timeline::kActions[SldObj].timed);
    EXPECT_FALSE(timeline::kActions[CamCap].timed);
    EXPECT_EQ(timeline::kActions[SetScn].operands[0].max, 63);
}

TEST(ActionTable, TimesReadMinutesSecondsAndMilliseconds) {
    content::EventRecord event{2, 5, 250, 0, {}};
    EXPECT_EQ(timeline::eventTimeMs(event), 125250.0);
    EXPECT_EQ(timeline::actionDurationMs(action(SldCam, 20000)), 20000.0);
    // 1 minute, 2 seconds and 999 ms make 60000 + 2000 + 999 = 62999.
    EXPECT_EQ(timeline::actionDurationMs({SldCam, 1, 2, 999, 0, 0, 0, 0, 0, 0}), 62999.0);
}

}  // namespace
}  // namespace timeline_test
