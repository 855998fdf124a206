// Device setup on a real headless device: presentation parameters, the scene
// defaults, the default texture slots, the white slot and the fixed transforms.
#include "shell/device_setup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "content/scene_database.h"
#include "gfx/engine_device.h"
#include "shell/display.h"
#include "texgen/generator.h"

namespace {

using content::scene;
using shell::display;

// SetUp plants values that differ from the defaults, so the tests can tell what device setup
// overwrites from what it leaves alone. TearDown releases the device and textures after each test,
// also when an ASSERT ended it early.
class DeviceSetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content::resetSceneDatabase();
        texgen::gen.textureSize = 32;
        scene.currentCamera = {1, 2, 3, 4, 5, 6, 7, 0.5};
        scene.objects[0][0].kind = 9;  // overwritten by the default object
        scene.objects[0][0].material = 4;
        scene.objectCount[0] = 7;
        scene.objectCursor[0] = 3;
        scene.cameras[255].eyeX = 42;  // beyond the copied range
        scene.materials[17].Diffuse.r = 0.5f;
    }
    void TearDown() override { shell::releaseGraphics(); }
};

// Compares the bytes rather than the values, so a copy has to match in every field, and 0.0 and
// -0.0 would count as different.
bool sameCamera(const content::CameraRecord& a, const content::CameraRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(DeviceSetupTest, HeadlessDeviceTakesTheChosenSizeAndFixedParameters) {
    ASSERT_TRUE(shell::deviceSetupHeadless(64, 48));
    ASSERT_NE(gfx::engineDevice, nullptr);
    ASSERT_NE(display.d3d, nullptr);
    const gfx::D3DPRESENT_PARAMETERS& p = gfx::engineDevice->presentParameters();
    EXPECT_EQ(p.BackBufferWidth, 64u);
    EXPECT_EQ(p.BackBufferHeight, 48u);
    EXPECT_EQ(p.BackBufferFormat, gfx::D3DFMT_A8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.MultiSampleType, gfx::D3DMULTISAMPLE_NONE);
    EXPECT_EQ(p.SwapEffect, gfx::D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.hDeviceWindow, nullptr);
    EXPECT_EQ(p.Windowed, 1);
    EXPECT_EQ(p.EnableAutoDepthStencil, 1);
    EXPECT_EQ(p.AutoDepthStencilFormat, gfx::D3DFMT_D16);
    // Presents wait for the retrace (on a window; headless there is none).
    EXPECT_EQ(p.PresentationInterval, gfx::D3DPRESENT_INTERVAL_ONE);
    EXPECT_TRUE(gfx::engineDevice->hasBackend());
}

TEST_F(DeviceSetupTest, MultisampleTypeOutside2To16MeansNone) {
    // deviceSetup is given no size, so it is set in display first. windowed 0 also shows that the
    // flag reaches the parameters, where the headless setup gives 1.
    display.backBufferWidth = 32;
    display.backBufferHeight = 32;
    display.windowed = 0;
    // 1 and 17 lie just outside either end of the range and 255 far beyond it; each round releases
    // its device before the next setup.
    for (int samples : {1, 17, 255}) {
        ASSERT_TRUE(shell::deviceSetup(nullptr, gfx::D3DMULTISAMPLE_TYPE(samples)));
        EXPECT_EQ(gfx::engineDevice->presentParameters().MultiSampleType, gfx::D3DMULTISAMPLE_NONE)
            << samples;
        EXPECT_EQ(gfx::engineDevice->presentParameters().Windowed, 0);
        shell::releaseGraphics();
    }
    // The first count the device offers is kept as it is.
    gfx::Direct3D9* d3d = gfx::Direct3DCreate9(gfx::D3D_SDK_VERSION);
    int offered = 2;
    gfx::DWORD quality = 0;
    // The bound is tested first, so no type above 16 is queried. If none is offered, the loop ends
    // at 17 and the ASSERT_LE below stops the test.
    while (offered <= 16 && d3d->CheckDeviceMultiSampleType(
                                gfx::D3DADAPTER_DEFAULT, gfx::D3DDEVTYPE_HAL, gfx::D3DFMT_A8R8G8B8,
                                1, gfx::D3DMULTISAMPLE_TYPE(offered), &quality) != gfx::D3D_OK)
        ++offered;
    d3d->Release();
    ASSERT_LE(offered, 16);
    ASSERT_TRUE(shell::deviceSetup(nullptr, gfx::D3DMULTISAMPLE_TYPE(offered)));
    EXPECT_EQ(gfx::engineDevice->presentParameters().MultiSampleType,
              gfx::D3DMULTISAMPLE_TYPE(offered));
}

TEST_F(DeviceSetupTest, SceneDefaultsAndCamerasFromTheCurrentCamera) {
    ASSERT_TRUE(shell::deviceSetupHeadless(32, 32));
    EXPECT_EQ(scene.objectCount[0], 1);
    EXPECT_EQ(scene.objectCursor[0], 0);
    // The fields not set here are expected to be zero, so the kind 9 and material 4 planted by
    // SetUp must both be gone; the whole record is compared.
    content::ObjectRecord expected{};
    expected.sizeA = expected.sizeB = expected.sizeC = 64;
    expected.columns = expected.rows = 32;
    expected.texRepeatU = expected.texRepeatV = 1;
    EXPECT_EQ(std::memcmp(&scene.objects[0][0], &expected, sizeof expected), 0);
    // Stops at 254: slot 255 is where renderFrame saves the current camera, and here it must keep
    // the 42 from SetUp.
    for (int i = 0; i <= 254; ++i)
        EXPECT_TRUE(sameCamera(scene.cameras[i], scene.currentCamera)) << i;
    EXPECT_EQ(scene.cameras[255].eyeX, 42);
}

TEST_F(DeviceSetupTest, EverySlotIsAnEmpty32x32TextureExceptTheWhiteOne) {
    ASSERT_TRUE(shell::deviceSetupHeadless(32, 32));
    for (int slot = 0; slot < texgen::kSlotCount; ++slot) {
        const gfx::Texture* t = texgen::gen.textureSlots[slot];
        ASSERT_NE(t, nullptr) << slot;
        EXPECT_EQ(t->width(), 32u);
        EXPECT_EQ(t->height(), 32u);
        EXPECT_FALSE(t->isRenderTarget());
        EXPECT_EQ(scene.materials[slot].Power, 255.0f) << slot;
        const uint8_t expected = slot == texgen::kWhiteSlot ? 0xFF : 0x00;
        // Mismatches are counted over the 4096 bytes, alpha included, so a bad slot gives one
        // failure with its number instead of thousands.
        int wrong = 0;
        for (int i = 0; i < 32 * 32 * 4; ++i) wrong += t->pixels()[i] != expected;
        EXPECT_EQ(wrong, 0) << "slot " << slot;
    }
    EXPECT_EQ(scene.materials[17].Diffuse.r, 0.5f);  // only Power is written
}

TEST_F(DeviceSetupTest, ViewAndProjectionAreLoaded) {
    ASSERT_TRUE(shell::deviceSetupHeadless(32, 32));
    const gfx::DeviceState& s = gfx::engineDevice->state();
    // x scale 1, y scale 4/3, w = z: the projection matrix's non-zero elements.
    EXPECT_EQ(s.projection.m[0][0], 1.0f);
    // 4/3 rounded to single precision, compared exactly. With w = z, a point at y = 3 and depth 4
    // comes out at 3 * 4/3 / 4 = 1, the top edge.
    EXPECT_EQ(s.projection.m[1][1], 1.33333337f);
    EXPECT_EQ(s.projection.m[2][3], 1.0f);
    EXPECT_EQ(s.projection.m[3][3], 0.0f);
    // The fixed view: (X, Y, Z) shows at x = X, y = -Z, depth Y + 4 (row vectors).
    const float view[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 4, 1}};
    // A byte comparison, so the zeros must be +0.0; -0.0 would fail here.
    EXPECT_EQ(std::memcmp(s.view.m, view, sizeof view), 0);
}

TEST_F(DeviceSetupTest, ReleaseClearsTheSlotsAndHandles) {
    ASSERT_TRUE(shell::deviceSetupHeadless(32, 32));
    // This release comes before the one in TearDown, which then finds nothing left, so the fixture
    // itself relies on repeated calls being harmless.
    shell::releaseGraphics();
    EXPECT_EQ(gfx::engineDevice, nullptr);
    EXPECT_EQ(display.d3d, nullptr);
    for (gfx::Texture* t : texgen::gen.textureSlots) EXPECT_EQ(t, nullptr);
    shell::releaseGraphics();  // nothing left to release
}

}  // namespace
