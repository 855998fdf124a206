// Camera slide and capture, material slides and object slides.
#include <cstring>
#include <limits>

#include "mesh/mesh_builder.h"
#include "mesh/modifier_types.h"
#include "timeline_fixture.h"

namespace timeline_test {
namespace {

// Material with colours c, c + 1/64, c + 2/64 (Diffuse, Ambient, Specular), Power p,
// and alpha and Emissive set so that a change to them shows.
gfx::D3DMATERIAL9 material(float c, float p) {
    // A step of 1/64 is a power of two, so sums such as 0.5 + 1/64 are exact in float. The three
    // colour groups differ by known amounts, and a slide that read the wrong group would miss its
    // expected value.
    const float s = 1.0f / 64;
    return {{c, c, c, 0.25f},
            {c + s, c + s, c + s, 0.5f},
            {c + 2 * s, c + 2 * s, c + 2 * s, 0.75f},
            {0.125f, 0.125f, 0.125f, 1},
            p};
}

// The helpers write every copy of a slot alike. A test then alters just one copy, base or live, to
// see which of them a slide reads or restores.
class SlideTest : public TimelineTest {
  protected:
    // Materials as show start leaves them: live, base and initial alike.
    void setMaterial(int m, const gfx::D3DMATERIAL9& value, int heightScale) {
        // The height scale below gets a live and a base copy only, while the material also gets an
        // initial one, the copy a slide with the reset flag goes back to.
        scene.materials[m] = scene.materialsBase[m] = scene.materialsInitial[m] = value;
        scene.materialHeightScale[m] = scene.materialHeightScaleBase[m] = heightScale;
    }
    // Object o of scene 0 with position (x, y, z) and one modifier with p0 = m0.
    void setObject(int o, int16_t x, int16_t y, int16_t z, int16_t m0) {
        // Value-initialised, so fields not set here are zero in every object and a slide between
        // two such objects leaves them zero. The same goes for sizeA, which is 64 at both ends
        // unless a test changes it.
        content::ObjectRecord record{};
        record.posX = x;
        record.posY = y;
        record.posZ = z;
        record.sizeA = 64;
        scene.objects[0][o] = scene.objectsBase[0][o] = scene.objectsInitial[0][o] = record;
        content::ModifierList list{};
        list.modifierCount = 1;
        // The initialiser starts with p0 and ends with the type. Both ends of a slide therefore
        // hold a modifier of type 3 and differ only in p0.
        list.modifiers[0] = {m0, 0, 0, 0, 0, 3};
        scene.modifierLists[0][o] = scene.modifierListsBase[0][o] =
            scene.modifierListsInitial[0][o] = list;
    }
};

// A camera slide that runs past its duration is switched off without a last write, so the camera
// stays where the last frame inside the slide put it: 990 of 1000, not 1000. Material and object
// slides do snap to their targets.
TEST_F(SlideTest, CameraSlideEndsShortOfItsTarget) {
    scene.cameras[0] = {0, 0, 0, 0, 0, 0, 0, 1};
    scene.cameras[1] = {1000, 0, 0, 0, 0, 0, 0, 1};
    addEvent(0, {action(SldCam, 1000, 0, 1)});
    frameAt(600);
    frameAt(990);
    // The weight is worked out in float and widened only afterwards. EXPECT_DOUBLE_EQ allows 4
    // units in the last place of a double, far less than one float rounding step, so the expected
    // value has to take the same float path.
    EXPECT_DOUBLE_EQ(scene.currentCamera.targetX, double(1000 * (990.0f / 1000)));
    frameAt(1010);
    EXPECT_EQ(state.cameraSlide.active, 0);
    frameAt(3000);
    EXPECT_DOUBLE_EQ(scene.currentCamera.targetX, double(1000 * (990.0f / 1000)));
}

// Half way, each value is the mean of the two ends: red (0 + 0.5) / 2 = 0.25, Power (10 + 30) / 2
// = 20, height scale 3 + 7 / 2 = 6.5.
TEST_F(SlideTest, MaterialSlideSnapsToItsTarget) {
    setMaterial(1, material(0, 10), 3);
    setMaterial(2, material(0.5f, 30), 10);
    // Only the base copy of the target changes. The comparison after the end can therefore hold
    // only if completion copies from the base, not from the live material.
    scene.materialsBase[2].Diffuse.a = 0.875f;
    scene.materialsBase[2].Emissive.r = 0.875f;
    addEvent(0, {action(SldMat, 1000, 1, 2)});
    frameAt(500);
    const gfx::D3DMATERIAL9& live = scene.materials[1];
    EXPECT_FLOAT_EQ(live.Diffuse.r, 0.25f);
    EXPECT_FLOAT_EQ(live.Ambient.g, 0.25f + 1.0f / 64);
    EXPECT_FLOAT_EQ(live.Specular.b, 0.25f + 2.0f / 64);
    EXPECT_FLOAT_EQ(live.Power, 20);
    EXPECT_EQ(scene.materialHeightScale[1], 6);  // 6.5 truncated
    // Alpha and Emissive are not interpolated.
    EXPECT_EQ(live.Diffuse.a, 0.25f);
    EXPECT_EQ(live.Emissive.r, 0.125f);

    frameAt(1001);
    EXPECT_EQ(state.materialSlides[1].active, 0);
    // Completion copies the whole struct, alpha and Emissive included, into both live and base.
    // Writing the base as well makes the reached colours the start of the next slide without
    // reset.
    EXPECT_EQ(0, std::memcmp(&scene.materials[1], &scene.materialsBase[2], sizeof live));
    EXPECT_EQ(0, std::memcmp(&scene.materialsBase[1], &scene.materialsBase[2], sizeof live));
    // The height scale keeps its last interpolated value; its base never changes.
    EXPECT_EQ(scene.materialHeightScale[1], 6);
    EXPECT_EQ(scene.materialHeightScaleBase[1], 3);
}

// A slide of material 1 towards 2 is half way when a slide towards 3 replaces it.
class MaterialRestartTest : public SlideTest, public ::testing::WithParamInterface<int> {};

// Without reset the new slide starts from the value last drawn, 0.25 from the frame at 500, and
// not from the 0.3 the old slide would have reached at 600. Half way to 0.75 that gives 0.5. With
// reset it starts from 0 and gives 0.375.
TEST_P(MaterialRestartTest, RestartsFromTheRunningValueOrWithResetFromShowStart) {
    const int reset = GetParam();
    setMaterial(1, material(0, 0), 0);
    setMaterial(2, material(0.5f, 0), 0);
    setMaterial(3, material(0.75f, 0), 0);
    addEvent(0, {action(SldMat, 1000, 1, 2)});
    addEvent(600, {action(SldMat, 1000, 1, 3, uint8_t(reset))});
    frameAt(500);
    ASSERT_FLOAT_EQ(scene.materials[1].Diffuse.r, 0.25f);
    frameAt(600);
    // The new slide's t = 0 frame shows where it starts from.
    const float start = reset ? 0.0f : 0.25f;
    EXPECT_FLOAT_EQ(scene.materials[1].Diffuse.r, start);
    frameAt(1100);
    EXPECT_FLOAT_EQ(scene.materials[1].Diffuse.r, (start + 0.75f) / 2);
}

INSTANTIATE_TEST_SUITE_P(ResetFlag, MaterialRestartTest, ::testing::Values(0, 1));

// The completed slide has moved the base of material 1 to 0.5. With reset the next one starts from
// the initial copy, 0, so half way it reads 0.375; starting from the base would give 0.625.
TEST_F(SlideTest, MaterialResetUndoesAnEarlierCompletedSlide) {
    setMaterial(1, material(0, 0), 0);
    setMaterial(2, material(0.5f, 0), 0);
    setMaterial(3, material(0.75f, 0), 0);
    addEvent(0, {action(SldMat, 1000, 1, 2)});
    addEvent(2000, {action(SldMat, 1000, 1, 3, 1)});
    // This is the first frame, yet the slide is already complete in it: a slide is timed from its
    // event's time, here 0, and not from the frame that first sees the event.
    frameAt(1500);
    ASSERT_FLOAT_EQ(scene.materialsBase[1].Diffuse.r, 0.5f);
    frameAt(2500);
    EXPECT_FLOAT_EQ(scene.materials[1].Diffuse.r, 0.375f);
}

// At weight 0.25 the fields read 100 / 4 = 25, -200 / 4 = -50 and 64 + 64 / 4 = 80. The second
// modifier exists only in the target: the live list takes over its count and type at once, while
// its p0 climbs from 0 towards 8.
TEST_F(SlideTest, ObjectSlideMovesPositionSizeAndModifiers) {
    setObject(1, 0, 0, 0, 0);
    setObject(2, 100, -200, 7, 40);
    scene.objectsBase[0][2].sizeA = 128;
    scene.modifierListsBase[0][2].modifierCount = 2;
    scene.modifierListsBase[0][2].modifiers[1] = {8, 0, 0, 0, 0, 9};
    // The parameters are scene and object of the one that moves, then scene and object of the
    // target. A fifth, used in the reset test below, is the reset flag.
    addEvent(0, {action(SldObj, 1000, 0, 1, 0, 2)});
    frameAt(250);
    const content::ObjectRecord& o = scene.objects[0][1];
    EXPECT_EQ(o.posX, 25);
    EXPECT_EQ(o.posY, -50);
    EXPECT_EQ(o.posZ, 1);  // 1.75 truncated
    EXPECT_EQ(o.sizeA, 80);
    const content::ModifierList& live = scene.modifierLists[0][1];
    EXPECT_EQ(live.modifierCount, 2);
    EXPECT_EQ(live.modifiers[0].p0, 10);
    EXPECT_EQ(live.modifiers[1].type, 9);
    EXPECT_EQ(live.modifiers[1].p0, 2);

    frameAt(1001);
    EXPECT_EQ(o.posX, 100);
    EXPECT_EQ(o.posY, -200);
    EXPECT_EQ(o.sizeA, 128);
    EXPECT_EQ(live.modifiers[0].p0, 40);
    EXPECT_EQ(live.modifiers[1].p0, 8);
    EXPECT_EQ(scene.objectsBase[0][1].posX, 100);
    EXPECT_EQ(scene.modifierListsBase[0][1].modifiers[1].p0, 8);
    // Completion copies entries, not the count.
    EXPECT_EQ(scene.modifierListsBase[0][1].modifierCount, 1);
    // An ended slide leaves the table at the next frame's packing.
    EXPECT_EQ(state.objectSlideCount, 1);
    frameAt(1100);
    EXPECT_EQ(state.objectSlideCount, 0);
}

// The exact values are -9.5, 9.5, -0.5 and -1.5. Rounding down would give -10, 9, -1 and -2, so
// the negative targets tell truncation from floor.
TEST_F(SlideTest, IntegerFieldsTruncateTowardZero) {
    struct Case {
        int16_t target;
        uint32_t atMs;
        int16_t want;
    };
    const Case cases[] = {{-10, 950, -9}, {10, 950, 9}, {-10, 50, 0}, {-3, 500, -1}};
    for (const Case& c : cases) {
        // The fixture has run SetUp once for the whole test. Running it again empties the event
        // track and the slide table; otherwise each case would append its event to those before
        // it.
        SetUp();
        setObject(1, 0, 0, 0, 0);
        setObject(2, c.target, 0, 0, 0);
        addEvent(0, {action(SldObj, 1000, 0, 1, 0, 2)});
        frameAt(c.atMs);
        EXPECT_EQ(scene.objects[0][1].posX, c.want) << c.target << " at " << c.atMs;
    }
}

// At 200 ms the slide would write 40 x 0.2 = 8. The value set by hand survives because the
// comparison with the target comes before the write.
TEST_F(SlideTest, ModifierValuesStopOnceTheyReachTheTarget) {
    setObject(1, 0, 0, 0, 0);
    setObject(2, 0, 0, 0, 40);
    addEvent(0, {action(SldObj, 1000, 0, 1, 0, 2)});
    frameAt(100);
    ASSERT_EQ(scene.modifierLists[0][1].modifiers[0].p0, 4);
    // Once the live value equals the target it is left alone.
    scene.modifierLists[0][1].modifiers[0].p0 = 40;
    frameAt(200);
    EXPECT_EQ(scene.modifierLists[0][1].modifiers[0].p0, 40);
}

// Unlike a material slide, a second object slide does not go on from the running value. The first
// slide is completed on the spot, posX 50 to 100 and p0 to 10, and the second starts there: at its
// half way point posY is 100 and p0 is (10 + 30) / 2 = 20.
TEST_F(SlideTest, SecondSlideOfAnObjectSnapsTheFirstAndStartsFromItsTarget) {
    setObject(1, 0, 0, 0, 0);
    setObject(2, 100, 0, 0, 10);
    setObject(3, 100, 200, 0, 30);
    addEvent(0, {action(SldObj, 1000, 0, 1, 0, 2)});
    addEvent(600, {action(SldObj, 1000, 0, 1, 0, 3)});
    frameAt(500);
    ASSERT_EQ(scene.objects[0][1].posX, 50);
    frameAt(600);
    EXPECT_EQ(scene.objects[0][1].posX, 100);
    EXPECT_EQ(scene.objects[0][1].posY, 0);
    EXPECT_EQ(scene.modifierLists[0][1].modifiers[0].p0, 10);
    EXPECT_EQ(state.objectSlideCount, 1);  // the snapped one was packed away
    frameAt(1100);
    EXPECT_EQ(scene.objects[0][1].posX, 100);
    EXPECT_EQ(scene.objects[0][1].posY, 100);
    EXPECT_EQ(scene.modifierLists[0][1].modifiers[0].p0, 20);
}

// The reset copies the initial object and modifiers back into the base before sliding. Half way
// from 0 to 100 is 50; from the leftover base of 60 it would be 80.
TEST_F(SlideTest, ObjectResetStartsFromShowStart) {
    setObject(1, 0, 0, 0, 0);
    setObject(2, 100, 0, 0, 0);
    scene.objectsBase[0][1].posX = 60;  // where an earlier slide left it
    scene.modifierListsBase[0][1].modifiers[0].p0 = 60;
    addEvent(0, {action(SldObj, 1000, 0, 1, 0, 2, 1)});
    frameAt(500);
    EXPECT_EQ(scene.objectsBase[0][1].posX, 0);
    EXPECT_EQ(scene.modifierListsBase[0][1].modifiers[0].p0, 0);
    EXPECT_EQ(scene.objects[0][1].posX, 50);
}

TEST_F(SlideTest, ZeroDurationReachesTheTargetAtOnce) {
    scene.cameras[0] = {0, 0, 0, 0, 0, 0, 0, 1};
    scene.cameras[1] = {1000, 0, 0, 0, 0, 0, 0, 1};
    setMaterial(1, material(0, 0), 0);
    setMaterial(2, material(0.5f, 0), 40);
    setObject(1, 0, 0, 0, 0);
    setObject(2, -10, 0, 0, 0);
    addEvent(100,
             {action(SldCam, 0, 0, 1), action(SldMat, 0, 1, 2), action(SldObj, 0, 0, 1, 0, 2)});
    // A NaN weight would spread into every interpolated value, and NaN compares equal to nothing.
    // A zero duration must therefore count as fully done; even the camera then lands on its
    // target.
    frameAt(100);  // at the start instant itself: 0 / 0
    EXPECT_EQ(scene.currentCamera.targetX, 1000);
    EXPECT_EQ(scene.materials[1].Diffuse.r, 0.5f);
    EXPECT_EQ(scene.materialHeightScale[1], 40);
    EXPECT_EQ(scene.objects[0][1].posX, -10);
    frameAt(101);
    EXPECT_EQ(state.cameraSlide.active, 0);
    EXPECT_EQ(state.materialSlides[1].active, 0);
    EXPECT_EQ(state.objectSlides[0].active, 0);
    EXPECT_EQ(scene.currentCamera.targetX, 1000);
}

// With all 255 slots running, the new slide is neither dropped nor put in place of another: its
// object jumps to the target in the same frame, and the count stays at 255.
TEST_F(SlideTest, ObjectSlideWithNoRoomLeftEndsAtOnce) {
    setObject(1, 0, 0, 0, 0);
    setObject(2, 100, 0, 0, 0);
    state.objectSlideCount = 255;
    for (int i = 0; i < 255; ++i) state.objectSlides[i] = {1000, 0, 1, 0, 9, 0, 9};
    addEvent(0, {action(SldObj, 1000, 0, 1, 0, 2)});
    frameAt(0);
    EXPECT_EQ(state.objectSlideCount, 255);
    EXPECT_EQ(scene.objects[0][1].posX, 100);
}

TEST_F(SlideTest, CapturedCameraFollowsAMovingObjectAFrameBehind) {
    mesh::resetMeshBuilder();
    // Working out where the modifiers move a point must not depend on a selection left over in the
    // shared builder.
    mesh::builder.pointMask[0] = 1;  // the last build left point (0, 0) selected
    // A failed lookup gives a negative number, which the cast to uint8_t below would turn into a
    // valid-looking type, so the test stops here instead.
    const int translate = mesh::modifierTypeByName("translate");
    ASSERT_GE(translate, 0);
    content::ModifierList moved{};
    moved.modifierCount = 1;
    moved.modifiers[0] = {64, -128, 32, 0, 0, uint8_t(translate)};
    content::ObjectRecord looked{};
    looked.posX = 100;
    looked.posY = 200;
    looked.posZ = 300;
    content::ObjectRecord end = looked;
    end.posX = 1100;
    content::ObjectRecord eye{};
    eye.posZ = 640;
    // Objects 3 and 5 are read live by the capture. Object 4 is only the end of a slide, for which
    // the base copy is enough.
    scene.objects[2][3] = scene.objectsBase[2][3] = looked;
    scene.objectsBase[2][4] = end;
    scene.objects[2][5] = scene.objectsBase[2][5] = eye;
    scene.modifierLists[2][3] = scene.modifierListsBase[2][3] = scene.modifierListsBase[2][4] =
        moved;
    // The current scene differs from the captured scene 2, and roll and zoom are set to values of
    // their own, so that the checks below show the capture leaves all three alone.
    scene.currentScene = 1;
    scene.currentCamera.roll = 0.5;
    scene.currentCamera.zoom = 2;

    // The order matters: the capture comes after the camera slide and switches it off within the
    // same event. The camera slide at 2000 in turn ends the capture.
    addEvent(0, {action(SldCam, 1000, 1, 2), action(CamCap, 0, 2, 3, 2, 5),
                 action(SldObj, 1000, 2, 3, 2, 4)});
    addEvent(2000, {action(SldCam, 1000, 1, 2)});
    frameAt(0);
    EXPECT_EQ(state.cameraSlide.active, 0);
    const content::CameraRecord& camera = scene.currentCamera;
    // Position plus 64 times where the modifiers move (0, 0, 0).
    EXPECT_EQ(camera.targetX, 164);
    EXPECT_EQ(camera.targetY, 72);
    EXPECT_EQ(camera.targetZ, 332);
    EXPECT_EQ(camera.eyeX, 0);
    EXPECT_EQ(camera.eyeZ, 640);
    EXPECT_EQ(camera.roll, 0.5);
    EXPECT_EQ(camera.zoom, 2);
    EXPECT_EQ(scene.currentScene, 1);
    // The capture leaves scene 2's object cursor on the eye object, 5.
    EXPECT_EQ(scene.objectCursor[2], 5);

    // The capture runs before the object slides: it sees last frame's position.
    frameAt(500);
    // The object slide moves posX to 600 later in this same frame. The camera shows it one frame
    // on, at 600 ms, as 600 + 64 = 664.
    EXPECT_EQ(camera.targetX, 164);
    frameAt(600);
    EXPECT_EQ(camera.targetX, 664);
    frameAt(2000);
    EXPECT_EQ(state.cameraCapture.active, 0);
}

// The fraction is cut toward zero first, then the low 16 bits are kept: 70000.7 becomes 4464 and
// -32769 wraps to 32767. Converting NaN, infinity or a value beyond the integer range is undefined
// in C++, so those have to be caught beforehand and give 0.
TEST(FieldConversion, KeepsTheLow16BitsAndNothingOutsideTheRange) {
    EXPECT_EQ(timeline::toField(-9.5), -9);
    EXPECT_EQ(timeline::toField(70000.7), 70000 - 65536);
    EXPECT_EQ(timeline::toField(-32769), 32767);
    EXPECT_EQ(timeline::toField(1e30), 0);
    EXPECT_EQ(timeline::toField(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(timeline::toField(-std::numeric_limits<double>::infinity()), 0);
}

}  // namespace
}  // namespace timeline_test
