// Operator 9 on a headless device: what it samples, where it writes, what it restores.
#include <gtest/gtest.h>

#include <cstring>

#include "content/scene_database.h"
#include "render/renderer.h"
#include "shell/device_setup.h"
#include "shell/frame_driver.h"
#include "texgen/generator.h"
#include "texgen/operators.h"

namespace {

using content::scene;

class SceneCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content::resetSceneDatabase();
        scene.currentCamera = content::kDefaultCamera;
        ASSERT_TRUE(shell::deviceSetupHeadless(800, 600));
        texgen::reserveGeneratorMemory();
        shell::reserveCaptureBuffer();
        texgen::gen.textureSize = 32;
        texgen::gen.op.currentLayer = texgen::layer(2);
    }
    void TearDown() override { shell::releaseGraphics(); }

    void capture(int sceneIndex, int camera) {
        texgen::gen.op.opCode = 9;
        texgen::gen.op.opArgs[0] = sceneIndex;
        texgen::gen.op.opArgs[1] = camera;
        texgen::dispatch();
    }
};

TEST_F(SceneCaptureTest, SceneNumbersBeyondTheTableChangeNothing) {
    // 200 is ignored as the operator always did; 64..127 would name a scene past
    // the table and are ignored too.
    for (int s : {64, 127, 200}) {
        std::memset(texgen::layer(1), 0x5A, 32 * 32 * 4);
        capture(s, 0);
        EXPECT_EQ(texgen::layer(1)[0], 0x5A) << s;
        EXPECT_EQ(scene.captureActive, 0);
    }
}

TEST_F(SceneCaptureTest, WritesLayerOneColourOnlyAndRestoresTheState) {
    // An empty scene: the frame is the mid-grey clear (120) everywhere.
    std::memset(texgen::layer(1), 0x11, 32 * 32 * 4);
    std::memset(texgen::layer(2), 0x22, 32 * 32 * 4);
    scene.currentScene = 5;
    scene.currentCameraIndex = 9;
    scene.cameras[3].eyeX = 77;
    const content::CameraRecord before = scene.currentCamera;
    capture(1, 3);
    const uint8_t* l1 = texgen::layer(1);
    for (int i = 0; i < 32 * 32; ++i) {
        ASSERT_EQ(l1[4 * i + 0], 120) << i;
        ASSERT_EQ(l1[4 * i + 2], 120) << i;
        ASSERT_EQ(l1[4 * i + 3], 0x11) << i;  // alpha kept
    }
    EXPECT_EQ(texgen::layer(2)[0], 0x22);  // its own layer untouched
    EXPECT_EQ(scene.currentScene, 5);
    EXPECT_EQ(scene.currentCameraIndex, 9);
    EXPECT_EQ(scene.currentCamera.eyeX, before.eyeX);
    EXPECT_EQ(scene.captureActive, 0);
    EXPECT_EQ(render::renderer.hideMarkers, 1);
}

TEST_F(SceneCaptureTest, ReadBackSamplesEveryStepOfThePictureAndStoresBottomUp) {
    // A white screen-space quad over the top-left quarter of the picture. Kind 11
    // spans x = -4..4 for sizeA 256 (the screen width at depth 4), and its y maps to
    // screen y = -y / 3 after the 4/3 projection: sizeA 128 shifted by posX -128
    // covers x -4..0 (the left half); sizeB 96 shifted by posY -96 covers y -3..0
    // (the top half).
    scene.objectCount[1] = 1;
    content::ObjectRecord& quad = scene.objects[1][0];
    quad.kind = 11;
    quad.columns = quad.rows = 1;
    quad.sizeA = 128;
    quad.sizeB = 96;
    quad.posX = -128;
    quad.posY = -96;
    quad.normalMode = 1;
    quad.texture = texgen::kWhiteSlot;
    scene.materials[0].Ambient = {1, 1, 1, 0};
    // On 800 x 600, E = 32: stepX = 800 * 256 / 32 = 6400 (columns 0, 25, 50 ...),
    // stepY = 4800 (rows 0, 18, 37 ...). Texel x 15 reads column 375 (inside), x 17
    // column 425 (outside); texel row y 15 reads screen row 281 (inside), y 17 row 318
    // (outside). Rows are stored bottom-up: screen-texel row y lands in row 31 - y.
    // A wide or tall mode samples only its 4:3 picture (768 x 576 between bars, 800
    // x 600 between bars), never the black bars, so the texels are the same.
    const struct {
        int width, height;
    } modes[] = {{800, 600}, {1024, 576}, {800, 800}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(testing::Message() << mode.width << "x" << mode.height);
        shell::releaseGraphics();
        ASSERT_TRUE(shell::deviceSetupHeadless(mode.width, mode.height));
        capture(1, 0);
        const uint8_t* l1 = texgen::layer(1);
        auto texel = [&](int x, int row) { return l1[4 * (row * 32 + x)]; };
        EXPECT_EQ(texel(0, 31), 255);
        EXPECT_EQ(texel(15, 31 - 15), 255);
        EXPECT_EQ(texel(17, 31), 120);
        EXPECT_EQ(texel(0, 31 - 17), 120);
        EXPECT_EQ(texel(0, 0), 120);
        EXPECT_EQ(texel(31, 0), 120);
    }
}

}  // namespace
