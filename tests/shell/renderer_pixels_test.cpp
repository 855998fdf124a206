// Renderer rules that only show in pixels, on a headless 64 x 48 device: the screen
// grab copies only what came before it, a screen quad in the blended pass ignores
// depth only for itself, and a mode of another shape shows the 4:3 picture between
// black bars.
#include <gtest/gtest.h>

#include "content/scene_database.h"
#include "gfx/engine_device.h"
#include "shell/device_setup.h"
#include "shell/frame_driver.h"
#include "texgen/generator.h"

namespace {

using content::scene;

class RendererPixelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content::resetSceneDatabase();
        scene.currentCamera = content::kDefaultCamera;
        ASSERT_TRUE(shell::deviceSetupHeadless(64, 48));
        // Every material lights by its ambient colour alone (global ambient is white).
        for (int m = 0; m < 4; ++m) scene.materials[m].Power = 0;
        scene.materials[1].Ambient = {1, 1, 1, 0};      // white
        scene.materials[2].Ambient = {0.25f, 0, 0, 0};  // dark red
        scene.materials[3].Ambient = {0, 0, 0.5f, 0};   // half blue
    }
    void TearDown() override { shell::releaseGraphics(); }

    // A screen quad: sizeA 256 spans the screen width at its depth of 4.
    content::ObjectRecord& quad(int i, uint8_t material, int16_t width = 256) {
        content::ObjectRecord& o = scene.objects[0][i];
        o.kind = 11;
        o.columns = o.rows = 1;
        o.sizeA = width;
        o.sizeB = 256;
        o.normalMode = 1;
        o.material = material;
        o.texture = texgen::kWhiteSlot;
        if (scene.objectCount[0] <= i) scene.objectCount[0] = uint8_t(i + 1);
        return o;
    }
    // A box of half width and height `half` (64 = one unit), one unit deep, both
    // faces drawn.
    content::ObjectRecord& box(int i, int16_t half, int16_t z, uint8_t material) {
        content::ObjectRecord& o = scene.objects[0][i];
        o.kind = 8;
        o.columns = o.rows = 1;
        o.sizeA = o.sizeB = half;
        o.sizeC = 64;
        o.posZ = z;
        o.normalMode = 1;
        o.material = material;
        o.texture = texgen::kWhiteSlot;
        if (scene.objectCount[0] <= i) scene.objectCount[0] = uint8_t(i + 1);
        return o;
    }
    struct Bgr {
        int b, g, r;
    };
    // Pixel (x, y) of the frame just drawn.
    Bgr pixel(int x, int y) {
        gfx::Surface* target = nullptr;
        gfx::D3DLOCKED_RECT locked;
        gfx::engineDevice->GetRenderTarget(0, &target);
        target->LockRect(&locked, nullptr, 0);
        const uint8_t* p = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
        const Bgr value{p[0], p[1], p[2]};
        target->UnlockRect();
        return value;
    }
};

TEST_F(RendererPixelsTest, ScreenGrabHoldsOnlyWhatWasDrawnBeforeIt) {
    texgen::createSlot(7, 64, 1);  // a render target to grab into
    quad(0, 1);                    // white everywhere
    content::ObjectRecord& grab = scene.objects[0][1];
    grab.kind = 19;
    grab.texture = 7;
    scene.objectCount[0] = 2;
    quad(2, 2);  // dark red over everything, after the grab
    shell::renderFrame();
    EXPECT_EQ(pixel(32, 24).r, 64);  // the frame shows the last quad: 0.25 -> 64
    gfx::D3DLOCKED_RECT grabbed;
    texgen::gen.textureSlots[7]->LockRect(0, &grabbed, nullptr, gfx::D3DLOCK_READONLY);
    const uint8_t* g = static_cast<const uint8_t*>(grabbed.pBits) + 24 * grabbed.Pitch + 32 * 4;
    EXPECT_EQ(g[0], 255);  // the grab kept the white quad
    EXPECT_EQ(g[2], 255);
    texgen::gen.textureSlots[7]->UnlockRect(0);
}

TEST_F(RendererPixelsTest, BlendedScreenQuadIgnoresDepthOnlyForItself) {
    // Opaque: a dark red box of one unit at the target (depths 3..5) over the middle
    // of the screen, writing depth.
    box(0, 64, 0, 2).blendMode = 0;
    // Blended, additive: a half-blue screen quad over the whole screen. Depth testing
    // is off for it alone, so it adds over the opaque box too.
    quad(1, 3).blendMode = 1;
    // Blended, additive: a flat dark red box 10 units behind the target (depths
    // 13..15), wide enough to cover the screen. Depth testing is back on for it, so
    // the opaque box hides it in the middle; at the edge its two faces add 64 each.
    box(2, 2560, -640, 2).blendMode = 1;
    shell::renderFrame();
    const Bgr middle = pixel(32, 24);
    EXPECT_EQ(middle.b, 128);  // blue from the blended quad
    EXPECT_EQ(middle.r, 64);   // red of the opaque box only: the far box is hidden
    const Bgr edge = pixel(2, 24);
    EXPECT_EQ(edge.b, 248);  // clear 120 + 128
    EXPECT_EQ(edge.r, 248);  // clear 120 + 64 + 64
}

TEST_F(RendererPixelsTest, OtherShapesShowThe43PictureCentredBetweenBlackBars) {
    // A white screen quad over the whole picture, grabbed into slot 7, then a dark
    // red one over its left half (sizeA 128 at posX -128).
    const struct {
        int width, height;
        int left, top, right, bottom;  // the picture, right and bottom exclusive
    } modes[] = {
        {64, 36, 8, 0, 56, 36},   // 16:9: pillarbox, 48 x 36
        {48, 64, 0, 14, 48, 50},  // portrait: letterbox, 48 x 36
        {64, 48, 0, 0, 64, 48},   // 4:3: no bars
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(testing::Message() << m.width << "x" << m.height);
        shell::releaseGraphics();
        ASSERT_TRUE(shell::deviceSetupHeadless(m.width, m.height));
        texgen::createSlot(7, 64, 1);
        quad(0, 1);
        content::ObjectRecord& grab = scene.objects[0][1];
        grab.kind = 19;
        grab.texture = 7;
        scene.objectCount[0] = 2;
        quad(2, 2, 128).posX = -128;
        shell::renderFrame();
        const int midY = (m.top + m.bottom) / 2, midX = (m.left + m.right) / 2;
        // Left half of the picture dark red, right half white, each from its edge.
        EXPECT_EQ(pixel(m.left, midY).r, 64);
        EXPECT_EQ(pixel(midX - 1, midY).r, 64);
        EXPECT_EQ(pixel(midX, midY).g, 255);
        EXPECT_EQ(pixel(m.right - 1, midY).g, 255);
        EXPECT_EQ(pixel(midX, m.top).g, 255);
        EXPECT_EQ(pixel(midX, m.bottom - 1).g, 255);
        // Black outside it.
        for (int x : {0, m.left - 1, m.right, m.width - 1})
            if (x >= 0 && x < m.width && (x < m.left || x >= m.right)) {
                const Bgr bar = pixel(x, midY);
                EXPECT_EQ(bar.r + bar.g + bar.b, 0) << "column " << x;
            }
        for (int y : {0, m.top - 1, m.bottom, m.height - 1})
            if (y >= 0 && y < m.height && (y < m.top || y >= m.bottom)) {
                const Bgr bar = pixel(midX, y);
                EXPECT_EQ(bar.r + bar.g + bar.b, 0) << "row " << y;
            }
        // The grab holds the white picture alone: no bar at its edges.
        gfx::D3DLOCKED_RECT grabbed;
        texgen::gen.textureSlots[7]->LockRect(0, &grabbed, nullptr, gfx::D3DLOCK_READONLY);
        const auto* g = static_cast<const uint8_t*>(grabbed.pBits);
        for (int y : {0, 63})
            for (int x : {0, 63}) EXPECT_EQ(g[y * grabbed.Pitch + x * 4 + 1], 255) << x << "," << y;
        texgen::gen.textureSlots[7]->UnlockRect(0);
    }
}

}  // namespace
