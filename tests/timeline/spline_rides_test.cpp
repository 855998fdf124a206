// Spline paths built from spline objects and cameras, and rides along them.
#include <initializer_list>

#include "mesh/camera.h"
#include "timeline_fixture.h"

namespace timeline_test {
namespace {

constexpr uint8_t kSplineObject = 31;

// Catmull-Rom written out as the curve's polynomial.
double curveAt(double p0, double p1, double p2, double p3, double t) {
    // The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend. That is
    // why a path needs a point before and after each segment it rides.
    return 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                  (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
}

// The helpers only fill scene content. A path exists once a GetSplObj or GetSplCam action has
// fired and copied the points into a slot, and a ride then names that slot.
class SplineTest : public TimelineTest {
  protected:
    // Object o of scene 1 as a spline object through points (x, 0, 0).
    void splineObject(int o, std::initializer_list<int16_t> xs, uint8_t kind = kSplineObject) {
        scene.objects[1][o].kind = kind;
        content::ModifierList& list = scene.modifierLists[1][o];
        // Starting again from zero lets a second call replace the points instead of appending to
        // them.
        list.modifierCount = 0;
        for (int16_t x : xs) list.modifiers[list.modifierCount++] = {x, 0, 0, 0, 0, 0};
    }
    // Cameras first.. with target (x, 10, 0), eye (x, -90, 50), roll 0.25 and zoom 1.5.
    void cameras(int first, std::initializer_list<double> xs) {
        for (double x : xs) scene.cameras[first++] = {x, 10, 0, x, -90, 50, 0.25, 1.5};
    }
};

TEST_F(SplineTest, ObjectPathTakesPointsAndMeasuresInnerSegments) {
    scene.objects[1][2].kind = kSplineObject;
    content::ModifierList& list = scene.modifierLists[1][2];
    list.modifierCount = 5;
    list.modifiers[0] = {-1, -2, -3, 0, 0, 0};
    // The inner segments run from point 1 to 2, length 5 from (3, 4, 0), and from point 2 to 3,
    // length 12 along z. The first and last points are control points and add nothing to the total
    // of 17.
    list.modifiers[1] = {0, 0, 0, 0, 0, 0};
    list.modifiers[2] = {3, 4, 0, 0, 0, 0};
    list.modifiers[3] = {3, 4, -12, 0, 0, 0};
    list.modifiers[4] = {9, 9, 9, 0, 0, 0};
    addEvent(0, {action(GetSplObj, 0, 7, 1, 2)});
    frameAt(0);
    const timeline::SplineSlot& slot = state.splineSlots[7];
    EXPECT_EQ(slot.count, 5);
    EXPECT_EQ(slot.entries[0].z, -3);
    EXPECT_EQ(slot.entries[3].z, -12);
    EXPECT_EQ(slot.entries[1].segmentLength, 5);
    EXPECT_EQ(slot.entries[2].segmentLength, 12);
    EXPECT_EQ(slot.totalLength, 17);
}

TEST_F(SplineTest, ObjectPathNeedsASplineObjectOfFourPoints) {
    splineObject(2, {0, 1, 2});
    splineObject(3, {0, 1, 2, 3}, 30);
    // The 9 is a marker: a refused build must leave the slot as it was. The three requests fail in
    // turn on three points, on kind 30 and on scene 64.
    state.splineSlots[7].count = 9;
    addEvent(0, {action(GetSplObj, 0, 7, 1, 2), action(GetSplObj, 0, 7, 1, 3),
                 action(GetSplObj, 0, 7, 64, 2)});
    frameAt(0);
    EXPECT_EQ(state.splineSlots[7].count, 9);
}

TEST_F(SplineTest, FourPointsRideOneSegmentForTheWholeDuration) {
    splineObject(2, {0, 64, 128, 192});
    // The path has to be built before the ride that uses it, so GetSplObj comes first. The ride
    // moves object 9 of scene 0 along slot 4, from the second point, 64, to the third, 128.
    addEvent(0, {action(GetSplObj, 0, 4, 1, 2), action(SplineObj, 1000, 0, 9, 4)});
    const content::ObjectRecord& rider = scene.objects[0][9];
    frameAt(0);
    EXPECT_EQ(rider.posX, 64);
    frameAt(500);
    EXPECT_EQ(rider.posX, 96);
    // The end time itself still belongs to the ride; it stops only when the clock has gone past
    // it.
    frameAt(1000);
    EXPECT_EQ(rider.posX, 128);
    EXPECT_EQ(state.objectRides[0].segment, 0);
    // Past the end the ride stops and writes nothing more.
    scene.objects[0][9].posX = -5;
    frameAt(1001);
    EXPECT_EQ(state.objectRides[0].active, 0);
    EXPECT_EQ(rider.posX, -5);
    frameAt(1100);
    EXPECT_EQ(state.objectRideCount, 0);
}

TEST_F(SplineTest, RideTimeFollowsSegmentLengths) {
    // Inner segments of lengths 64, 128, 64 (1, 2, 1) over 8 s: 2 s, 4 s, 2 s.
    splineObject(2, {0, 64, 128, 256, 320, 384});
    addEvent(1000, {action(GetSplObj, 0, 4, 1, 2), action(SplineObj, 8000, 0, 9, 4)});
    frameAt(1000);
    const timeline::ObjectRide& ride = state.objectRides[0];
    // The inner lengths add up to 256, so the first segment gets 8000 x 64 / 256 = 2000 ms and the
    // middle one 8000 x 128 / 256 = 4000 ms.
    EXPECT_EQ(ride.segmentDuration[0], 2000);
    EXPECT_EQ(ride.segmentDuration[1], 4000);
    EXPECT_EQ(ride.segmentDuration[2], 2000);
    // Segment starts are show-clock times, not offsets into the ride: 1000 + 2000 = 3000, then
    // 3000 + 4000 = 7000.
    EXPECT_EQ(ride.segmentStart[1], 3000);
    EXPECT_EQ(ride.segmentStart[2], 7000);

    EXPECT_EQ(scene.objects[0][9].posX, 64);

    struct Frame {
        uint32_t ms;
        int segment;
    };
    for (Frame f : {Frame{2999, 0}, {3001, 1}, {5000, 1}, {6999, 1}, {7001, 2}, {9000, 2}}) {
        frameAt(f.ms);
        EXPECT_EQ(ride.segment, f.segment) << "at " << f.ms;
        EXPECT_EQ(ride.active, 1) << "at " << f.ms;
        if (f.ms == 5000) {  // half of the middle segment, from 128 to 256
            // The curve gives 192 here, and the cast matches the integer position of an object.
            EXPECT_EQ(scene.objects[0][9].posX, int(curveAt(64, 128, 256, 320, 0.5)));
        }
    }
    frameAt(9001);
    EXPECT_EQ(ride.active, 0);
}

TEST_F(SplineTest, LongFrameAdvancesOneSegmentOnly) {
    splineObject(2, {0, 64, 128, 192, 256, 320});
    addEvent(0, {action(GetSplObj, 0, 4, 1, 2), action(SplineObj, 3000, 0, 9, 4)});
    frameAt(0);
    // Three equal segments take 1000 ms each. Catching up after a long frame therefore needs
    // further frames.
    frameAt(2500);  // the clock is in segment 2, the ride moves to segment 1
    EXPECT_EQ(state.objectRides[0].segment, 1);
}

TEST_F(SplineTest, CameraPathRepeatsTheEndsAndCountsUpward) {
    cameras(0, {0, 100, 200, 300, 400, 500, 600, 700});
    addEvent(0, {action(GetSplCam, 0, 0, 3, 1), action(GetSplCam, 0, 5, 3, 2)});
    frameAt(0);
    const timeline::SplineSlot& up = state.splineSlots[1];
    // Cameras 0 to 3 give four points, and repeating both ends makes six, so every
    // camera-to-camera stretch is an inner segment.
    ASSERT_EQ(up.count, 6);
    const double wantUp[] = {0, 0, 100, 200, 300, 300};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(up.entries[k].x, wantUp[k]) << k;
    EXPECT_EQ(up.entries[4].eyeY, -90);
    EXPECT_EQ(up.entries[4].roll, 0.25);
    EXPECT_EQ(up.entries[4].zoom, 1.5);
    EXPECT_EQ(up.totalLength, 300);

    // From camera 5 down to 3: still 5, 6, 7 in the middle.
    const timeline::SplineSlot& down = state.splineSlots[2];
    // The count comes from the distance between the two numbers, 2 + 1 + 2 ends = 5, while the
    // last entry is still the named end camera, 3.
    ASSERT_EQ(down.count, 5);
    const double wantDown[] = {500, 500, 600, 700, 300};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(down.entries[k].x, wantDown[k]) << k;
}

TEST_F(SplineTest, CameraPathOfMoreThan64PointsIsRefused) {
    state.splineSlots[1].count = 9;
    // Cameras 10 to 72 are 63 points, 65 with the repeated ends. Stopping at 71 gives exactly 64,
    // which fits.
    addEvent(0, {action(GetSplCam, 0, 10, 72, 1)});
    frameAt(0);
    EXPECT_EQ(state.splineSlots[1].count, 9);
    addEvent(0, {action(GetSplCam, 0, 10, 71, 1)});
    frameAt(1);
    EXPECT_EQ(state.splineSlots[1].count, 64);
}

TEST_F(SplineTest, CameraRideStopsInPlace) {
    cameras(0, {0, 100, 200, 300});
    addEvent(
        0, {action(SetCam, 0, 0), action(GetSplCam, 0, 0, 3, 1), action(SplineCam, 3000, 1, 0, 0)});
    frameAt(0);
    // An end operand of 0 means the whole path: six entries have three inner segments.
    EXPECT_EQ(state.cameraRide.endSegment, 3);
    frameAt(1500);  // half of the middle segment
    EXPECT_EQ(scene.currentCamera.targetX, curveAt(0, 100, 200, 300, 0.5));
    EXPECT_EQ(scene.currentCamera.eyeZ, 50);
    frameAt(2990);
    const float t = 990.0f / 1000;
    // The last control point is camera 3 repeated. The ride is at about 299.5 here and stays there
    // when it ends, without jumping on to 300.
    const double last = mesh::catmullRom(100, 200, 300, 300, t);
    EXPECT_EQ(scene.currentCamera.targetX, last);
    EXPECT_EQ(scene.currentCamera.eyeX, last);
    frameAt(3010);
    EXPECT_EQ(state.cameraRide.active, 0);
    EXPECT_EQ(scene.currentCamera.targetX, last);
    EXPECT_EQ(scene.currentCamera.roll, 0.25);
    EXPECT_EQ(scene.currentCamera.zoom, 1.5);
}

TEST_F(SplineTest, CameraRidePlaysOnlyItsSegmentsOverARunningSlide) {
    cameras(0, {0, 100, 300, 400, 500});
    // The ride's last two operands are the first segment and the end segment, which is not played:
    // 1 and 2 play segment 1 alone, and it gets the full 1000 ms.
    addEvent(0, {action(GetSplCam, 0, 0, 4, 1), action(SldCam, 10000, 0, 1),
                 action(SplineCam, 1000, 1, 1, 2)});
    frameAt(0);
    const timeline::CameraRide& ride = state.cameraRide;
    EXPECT_EQ(ride.totalLength, 200);  // segment 1 only, 100 to 300
    EXPECT_EQ(ride.segmentDuration, 1000);
    EXPECT_EQ(state.cameraSlide.active, 1);  // the ride does not stop the slide
    frameAt(500);
    // The ride puts the camera at 200, where the slide alone would have it at 5, so the ride's
    // result is the one that stays.
    EXPECT_EQ(scene.currentCamera.targetX, curveAt(0, 100, 300, 400, 0.5));
    EXPECT_EQ(state.cameraSlide.active, 1);
    frameAt(1001);
    EXPECT_EQ(ride.active, 0);
}

TEST_F(SplineTest, RidesWithoutAPathTimeOrRoomDoNotStart) {
    splineObject(2, {0, 64, 128, 192});
    splineObject(3, {5, 5, 5, 5});
    state.splineSlots[6].count = 3;
    state.objectRideCount = 255;
    for (int i = 0; i < 255; ++i) state.objectRides[i] = {1, 1e9, 0, 0, 200, 4, 1, {}, {}};
    addEvent(0, {action(GetSplObj, 0, 4, 1, 2), action(GetSplObj, 0, 5, 1, 3),
                 action(SplineObj, 1000, 0, 9, 4)});
    frameAt(0);
    EXPECT_EQ(state.objectRideCount, 255);  // no room
    // Making room again ensures that the refusals below come from their own causes.
    state.objectRideCount = 0;
    // The object rides fail on a path of three points, a duration of 0, scene 64 and a path of
    // length 0. The camera rides fail on the same path and time faults, and on starting at segment
    // 1 of a path that has only segment 0.
    addEvent(10, {action(SplineObj, 1000, 0, 9, 6), action(SplineObj, 0, 0, 9, 4),
                  action(SplineObj, 1000, 64, 9, 4), action(SplineObj, 1000, 0, 9, 5),
                  action(SplineCam, 1000, 6, 0, 0), action(SplineCam, 0, 4, 0, 0),
                  action(SplineCam, 1000, 4, 1, 0), action(SplineCam, 1000, 5, 0, 0)});
    frameAt(10);
    EXPECT_EQ(state.objectRideCount, 0);
    EXPECT_EQ(state.cameraRide.active, 0);
}

TEST_F(SplineTest, RideReadsARebuiltSlotButEndsWithItsOwnTiming) {
    splineObject(2, {0, 64, 128, 192});
    splineObject(3, {0, 640, 1280, 1920, 2560, 3200});
    addEvent(0, {action(GetSplObj, 0, 4, 1, 2), action(SplineObj, 1000, 0, 9, 4)});
    addEvent(500, {action(GetSplObj, 0, 4, 1, 3)});
    // Both events fire in this one frame. The ride is half way through its 1000 ms, and the
    // rebuilt slot gives the middle between 640 and 1280; the old points would give 96.
    frameAt(500);
    EXPECT_EQ(scene.objects[0][9].posX, 960);  // new points, old times
    frameAt(1001);
    // The new path has three inner segments, but the ride keeps the single one it was started
    // with.
    EXPECT_EQ(state.objectRides[0].active, 0);
}

}  // namespace
}  // namespace timeline_test
