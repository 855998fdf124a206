// Operator 9 on the generator's side: the frame comes from whoever draws frames
// (gen.captureScene); the operator copies its colour into layer 1.
#include <vector>

#include "operator_fixture.h"

namespace {

struct Request {
    int calls, scene, camera;
};
Request request;
// Pixels handed to the operator; left empty, it makes fakeCapture return null, meaning no frame.
std::vector<uint32_t> frame;

const uint32_t* fakeCapture(int sceneIndex, int cameraIndex) {
    // The right side is built from the old count before the assignment, so calls goes up by one
    // while the numbers are replaced.
    request = {request.calls + 1, sceneIndex, cameraIndex};
    return frame.empty() ? nullptr : frame.data();
}

class SceneCaptureOperator : public OperatorTest {
  protected:
    void SetUp() override {
        OperatorTest::SetUp();
        request = {};
        frame.clear();
        setUpLayers(8);
        // Must follow setUpLayers, which points currentLayer at layer 1.
        texgen::gen.op.currentLayer = texgen::layer(2);  // layer 1 is written whatever this is
    }
    // gen is global, so a callback left set would carry over into later tests.
    void TearDown() override { texgen::gen.captureScene = nullptr; }

    static void expectLayerOneUntouched() {
        for (int y = 0; y < n(); ++y)
            for (int x = 0; x < n(); ++x) {
                // setUpLayers gave layer 1 the colour of layer 0, so equal colour bytes mean
                // nothing was written.
                ASSERT_EQ(std::memcmp(pixel(x, y), previous(x, y), 3), 0) << x << "," << y;
                ASSERT_EQ(pixel(x, y)[3], currentAlpha(x, y)) << x << "," << y;
            }
    }
};

TEST_F(SceneCaptureOperator, WithoutAFrameDriverNothingChanges) {
    texgen::gen.captureScene = nullptr;
    run(texgen::sceneCapture, {3, 7});
    expectLayerOneUntouched();
    expectNextLayerUntouched();
}

TEST_F(SceneCaptureOperator, NoFrameReadBackLeavesTheLayer) {
    texgen::gen.captureScene = fakeCapture;
    run(texgen::sceneCapture, {200, 300});
    EXPECT_EQ(request.calls, 1);
    EXPECT_EQ(request.scene, 200);
    // 300 & 255 = 44.
    EXPECT_EQ(request.camera, 300 & 255);  // camera numbers are bytes
    expectLayerOneUntouched();
}

TEST_F(SceneCaptureOperator, CopiesTheFramesColourInBufferOrderAndKeepsAlpha) {
    // For i = 5 the word is 0xEE05060A: blue 10, green 6, red 5. The top byte 0xEE (238) exceeds
    // every currentAlpha here (at most 171), so copying it would fail the alpha check.
    for (int i = 0; i < 8 * 8; ++i)
        frame.push_back(0xEE000000u | uint32_t(i) << 16 | 0x0100u * (i + 1) | uint32_t(2 * i));
    texgen::gen.captureScene = fakeCapture;
    run(texgen::sceneCapture, {5, 9});
    EXPECT_EQ(request.calls, 1);
    EXPECT_EQ(request.scene, 5);
    EXPECT_EQ(request.camera, 9);
    for (int i = 0; i < 8 * 8; ++i) {
        const uint8_t* p = pixel(i % 8, i / 8);
        ASSERT_EQ(p[0], 2 * i) << i;
        ASSERT_EQ(p[1], i + 1) << i;
        ASSERT_EQ(p[2], i) << i;
        ASSERT_EQ(p[3], currentAlpha(i % 8, i / 8)) << i;
    }
    expectNextLayerUntouched();
}

}  // namespace
