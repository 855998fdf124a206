// Pass collection and camera bookkeeping of the frame driver (state-only device).
#include "shell/frame_driver.h"

#include <gtest/gtest.h>

#include "content/scene_database.h"
#include "gfx/engine_device.h"
#include "mesh/mesh_builder.h"

namespace {

using content::scene;

// Each test starts from empty tables and a fresh FrameDriver, so no pass list carries over. The
// state-only device counts draw calls, which the tests check instead of pixels.
class FrameDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content::resetSceneDatabase();
        mesh::resetMeshBuilder();
        shell::frameDriver = shell::FrameDriver();
        device = gfx::createStateOnlyDevice();
        gfx::engineDevice = device.get();
        scene.currentCamera = content::kDefaultCamera;
    }
    // The fixture's unique_ptr frees the device after this, so the global pointer must not outlive
    // it.
    void TearDown() override { gfx::engineDevice = nullptr; }

    void box(int s, int i) {
        content::ObjectRecord& o = scene.objects[s][i];
        o.kind = 8;
        o.columns = o.rows = 1;
        // Raised only when needed, so adding a lower record later does not cut off a higher one.
        if (scene.objectCount[s] <= i) scene.objectCount[s] = uint8_t(i + 1);
    }
    // posX carries the scene and posY the camera. Unlike box, this leaves objectCount alone, so a
    // test can place a pass beyond it.
    void pass(int s, int i, int16_t toScene, int16_t camera) {
        content::ObjectRecord& o = scene.objects[s][i];
        o.kind = 20;
        o.posX = toScene;
        o.posY = camera;
    }

    std::unique_ptr<gfx::Device> device;
};

TEST_F(FrameDriverTest, SceneWithoutPassesDrawsOnce) {
    box(0, 0);
    shell::renderFrame();
    EXPECT_EQ(shell::frameDriver.passCount, 0);
    EXPECT_EQ(device->drawCalls, 1u);
}

TEST_F(FrameDriverTest, PassObjectsAreCollectedFromRecords0To254) {
    box(1, 0);
    scene.objectCount[0] = 1;
    pass(0, 0, 1, 2);
    pass(0, 100, 1, 300);  // beyond objectCount: seen; camera out of range: kept
    pass(0, 101, 64, 0);   // scene out of range: ignored
    pass(0, 102, -1, 0);
    pass(0, 255, 1, 0);  // slot 255 is never scanned
    // Record 100 names camera 300, outside the table, so the second pass must keep this earlier 7
    // although its scene is accepted.
    shell::frameDriver.passCamera[1] = 7;
    shell::renderFrame();
    EXPECT_EQ(shell::frameDriver.passCount, 2);
    EXPECT_EQ(shell::frameDriver.passScene[0], 1);
    EXPECT_EQ(shell::frameDriver.passCamera[0], 2);
    EXPECT_EQ(shell::frameDriver.passCamera[1], 7);
    // Scene 1 drawn twice; the pass objects of scene 0 build but draw nothing.
    EXPECT_EQ(device->drawCalls, 2u);
    EXPECT_EQ(scene.currentScene, 0);
}

TEST_F(FrameDriverTest, CameraIsRestoredAndSavedInSlot255) {
    pass(0, 0, 1, 2);
    scene.objectCount[0] = 1;
    scene.cameras[2].eyeX = 50;
    // Differs from the 50 of the pass camera, so a camera left in place after the pass would show.
    scene.currentCamera.eyeX = -3;
    shell::renderFrame();
    EXPECT_EQ(scene.currentCamera.eyeX, -3);
    EXPECT_EQ(scene.cameras[255].eyeX, -3);
}

}  // namespace
