// Copies and read-backs of the back buffer, multisampling, the windowed path, the
// device without a GPU, and calls that must neither fail loudly nor crash.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "render_fixture.h"

namespace gfx::test {
namespace {

Image quadrants(int w, int h) {
    Image image(w, h, 0xFFFFFFFF);
    image.fillRect(0, 0, w / 2, h / 2, 0xFFFF0000);
    image.fillRect(w / 2, 0, w, h / 2, 0xFF00FF00);
    image.fillRect(0, h / 2, w / 2, h, 0xFF0000FF);
    return image;
}

class SurfaceTest : public RenderTest {
  protected:
    // Quadrants of the back buffer: red, green on top; blue, white below.
    void drawQuadrants() {
        draw(pixelQuad(0, 0, width / 2, height / 2, 0.5f, 0xFFFF0000));
        draw(pixelQuad(width / 2, 0, width, height / 2, 0.5f, 0xFF00FF00));
        draw(pixelQuad(0, height / 2, width / 2, height, 0.5f, 0xFF0000FF));
        draw(pixelQuad(width / 2, height / 2, width, height, 0.5f, 0xFFFFFFFF));
    }
};

TEST_F(SurfaceTest, StretchRectCopiesTheFrameIntoATextureTopRowFirst) {
    drawQuadrants();
    Texture* target = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                    D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    Surface *back = nullptr, *level = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(device->StretchRect(back, nullptr, level, nullptr, D3DTEXF_NONE), D3D_OK);

    // Row 0 of the texture is the top of the picture, halved to 8 x 8.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(target->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    Image copied(8, 8, 0);
    for (int y = 0; y < 8; ++y)
        std::memcpy(&copied.bytes[size_t(y) * 32],
                    static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, 32);
    target->UnlockRect(0);
    EXPECT_TRUE(imagesMatch(copied, quadrants(8, 8), 0));

    // Sampled over the whole target it gives the frame back; its top-left quarter of
    // coordinates (v = 0 at the top) is all red.
    clear(0xFF000000);
    device->SetTexture(0, target);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    std::vector<Vertex> whole = pixelQuad(0, 0, width, height, 0.5f, 0xFFFFFFFF);
    // Corners a, b, c, a, c, d: top-left, top-right, bottom-right, bottom-left.
    const float u[6] = {0, 1, 1, 0, 1, 0}, v[6] = {0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 6; ++i) whole[size_t(i)].u = u[i], whole[size_t(i)].v = v[i];
    draw(whole);
    EXPECT_TRUE(imagesMatch(readBack(), quadrants(width, height), 0));
    for (Vertex& corner : whole) corner.u *= 0.5f, corner.v *= 0.5f;
    draw(whole);
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, 0xFFFF0000), 0));
}

// Each queued read holds the frame drawn when it was queued, bottom row first,
// whatever was drawn after it; the queue takes kFrameReadsInFlight.
TEST_F(SurfaceTest, QueuedFrameReadsHandOutTheirFramesOldestFirstBottomRowFirst) {
    const D3DCOLOR colours[kFrameReadsInFlight] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (D3DCOLOR colour : colours) {
        clear(0xFF000000);
        draw(pixelQuad(0, 0, width, height / 2, 0.5f, colour));
        ASSERT_EQ(device->startFrameRead(), D3D_OK);
    }
    EXPECT_EQ(device->queuedFrameReads(), kFrameReadsInFlight);
    EXPECT_EQ(device->startFrameRead(), D3DERR_INVALIDCALL);
    drawQuadrants();
    for (D3DCOLOR colour : colours) {
        Image topDown(width, height, 0xFF000000);
        topDown.fillRect(0, 0, width, height / 2, colour);
        Image read(width, height, 0);
        ASSERT_EQ(device->finishFrameRead(read.bytes.data()), D3D_OK);
        Image bottomUp(width, height, 0);
        for (int y = 0; y < height; ++y)
            std::memcpy(&bottomUp.bytes[size_t(y) * width * 4],
                        &read.bytes[size_t(height - 1 - y) * width * 4], size_t(width) * 4);
        EXPECT_TRUE(imagesMatch(bottomUp, topDown, 0)) << hexColour(colour);
    }
    Image none(width, height, 0);
    EXPECT_EQ(device->finishFrameRead(none.bytes.data()), D3DERR_INVALIDCALL);
}

// With GPU drawing skipped, states still change but the picture stays as it was.
TEST_F(SurfaceTest, SkippedDrawingLeavesThePictureAndKeepsStates) {
    drawQuadrants();
    device->skipGpuDrawing = true;
    clear(0xFF000000);
    draw(pixelQuad(0, 0, width, height, 0.5f, 0xFF00FFFF));
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->skipGpuDrawing = false;
    EXPECT_TRUE(imagesMatch(readBack(), quadrants(width, height), 0));
    DWORD z = 1;
    device->GetRenderState(D3DRS_ZENABLE, &z);
    EXPECT_EQ(z, DWORD(D3DZB_FALSE));
}

TEST_F(SurfaceTest, StretchRectOnlyIntoRenderTargets) {
    Texture* managed = solidTexture(4, 0xFF123456);
    Surface *back = nullptr, *level = nullptr;
    device->GetRenderTarget(0, &back);
    managed->GetSurfaceLevel(0, &level);
    EXPECT_EQ(device->StretchRect(back, nullptr, level, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->StretchRect(level, nullptr, back, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
}

TEST_F(RenderTest, MultisampledBackBufferSmoothsEdgesAndReadsBack) {
    DWORD quality = 0;
    ASSERT_EQ(d3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8,
                                              1, D3DMULTISAMPLE_TYPE(4), &quality),
              D3D_OK);
    EXPECT_EQ(quality, 1u);
    createDevice(16, 16, D3DMULTISAMPLE_TYPE(4));
    clear(0xFF000000);
    // A diagonal edge across the target: pixels it cuts get partial coverage.
    draw({Vertex{-1, -1, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0},
          Vertex{1, -1, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0},
          Vertex{1, 1, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0}});
    const Image image = readBack();
    int partial = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const D3DCOLOR c = image.at(x, y) & 0xFF;
            if (c != 0 && c != 0xFF) ++partial;
        }
    EXPECT_GE(partial, 8);
    EXPECT_EQ(image.at(15, 15), 0xFFFFFFFFu);  // under the triangle
    EXPECT_EQ(image.at(0, 15), 0xFF000000u);
}

TEST_F(RenderTest, MultisampleAnswersFollowTheFormatAndTheType) {
    const D3DFORMAT dxt1 = D3DFORMAT(0x31545844), dxt5 = D3DFORMAT(0x35545844);  // "DXT1", "DXT5"
    const struct {
        D3DFORMAT format;
        UINT type;
        HRESULT expect;
    } cases[] = {
        {D3DFMT_UNKNOWN, 0, D3DERR_INVALIDCALL},
        {D3DFMT_UNKNOWN, 4, D3DERR_INVALIDCALL},
        {D3DFMT_A8R8G8B8, 17, D3DERR_INVALIDCALL},
        {D3DFMT_D16, 255, D3DERR_INVALIDCALL},
        {D3DFMT_A8R8G8B8, 0, D3D_OK},
        {D3DFMT_X8R8G8B8, 1, D3D_OK},  // non-maskable: the device picks the count
        {D3DFMT_D16, 1, D3D_OK},
        {dxt1, 0, D3D_OK},
        {dxt1, 2, D3DERR_NOTAVAILABLE},
        {dxt5, 4, D3DERR_NOTAVAILABLE},
        {dxt1, 1, D3DERR_NOTAVAILABLE},
        {D3DFMT_A8R8G8B8, 15, D3DERR_NOTAVAILABLE},  // offered by no GL
    };
    for (const auto& c : cases) {
        DWORD quality = 0;
        EXPECT_EQ(d3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, c.format, 1,
                                                  D3DMULTISAMPLE_TYPE(c.type), &quality),
                  c.expect)
            << c.format << " " << c.type;
        EXPECT_EQ(quality, 1u);
    }
}

TEST_F(RenderTest, MultisampleAnswersMatchWhatDevicesCanBeMade) {
    // Every type the dialog could list: what is offered can be made, and with that count.
    DWORD quality = 0;
    for (UINT samples = 2; samples <= 16; ++samples) {
        const bool offered =
            d3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 1,
                                            D3DMULTISAMPLE_TYPE(samples), &quality) == D3D_OK;
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = p.BackBufferHeight = 8;
        p.MultiSampleType = D3DMULTISAMPLE_TYPE(samples);
        p.EnableAutoDepthStencil = 1;
        Device* made = nullptr;
        const bool created =
            d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                              D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &made) == D3D_OK;
        EXPECT_EQ(offered, created) << samples << " samples";
        if (made) made->Release();
    }
}

TEST_F(RenderTest, NothingBreaksOnMissingTexturesOrOddCalls) {
    // Every stage enabled without textures, a bump stage included; generated coordinates.
    for (DWORD s = 0; s < 3; ++s) {
        device->SetTextureStageState(s, D3DTSS_COLOROP, s == 1 ? D3DTOP_BUMPENVMAP : D3DTOP_ADD);
        device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_SPHEREMAP);
    }
    device->SetRenderState(D3DRS_LIGHTING, 1);
    device->LightEnable(7, 1);  // never set: the default light
    draw(pixelQuad(0, 0, width, height, 0.5f, 0xFFFFFFFF));
    // Odd calls are refused or ignored.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, nullptr, 36), D3DERR_INVALIDCALL);
    const float triangle[9] = {0, 0, 0.5f, 1, 0, 0.5f, 0, 1, 0.5f};
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 20), D3D_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPRIMITIVETYPE(99), 1, triangle, 12), D3D_OK);
    EXPECT_EQ(device->SetTexture(8, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderState(D3DRENDERSTATETYPE(300), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetSamplerState(D3DDMAPSAMPLER, D3DSAMP_DMAPOFFSET, 111), D3D_OK);
    // Stage 0 without a texture gives the lit diffuse colour: the default light (white,
    // along +z) meets the quad's -z normal head on, and the default diffuse source is the
    // vertex colour, white.
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, 0xFFFFFFFF), 0));
}

TEST(StateOnlyDevice, KeepsStatesAndTexturesWithoutAGpu) {
    std::unique_ptr<Device> device = createStateOnlyDevice(64, 32);
    // A fresh device's states, the ones that are easy to get wrong.
    const DeviceState& s = device->state();
    EXPECT_EQ(s.renderStates[D3DRS_LIGHTING], 1u);
    EXPECT_EQ(s.renderStates[D3DRS_CULLMODE], DWORD(D3DCULL_CCW));
    EXPECT_EQ(s.renderStates[D3DRS_LOCALVIEWER], 1u);
    EXPECT_EQ(s.textureStageStates[1][D3DTSS_TEXCOORDINDEX], 1u);
    EXPECT_EQ(s.samplerStates[0][D3DSAMP_MAGFILTER], DWORD(D3DTEXF_POINT));
    EXPECT_EQ(s.samplerStates[0][D3DSAMP_MIPFILTER], DWORD(D3DTEXF_NONE));

    Texture* texture = nullptr;
    ASSERT_EQ(
        device->CreateTexture(32, 32, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    EXPECT_EQ(texture->levels(), 6u);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_EQ(locked.Pitch, 128);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[5], 0);  // created zero
    static_cast<uint8_t*>(locked.pBits)[31 * 128 + 127] = 0xAB;
    texture->UnlockRect(0);
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[31 * 128 + 127], 0xAB);
    texture->UnlockRect(0);

    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_LINESTRIP, 2, triangle, 12), D3D_OK);
    Surface* back = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 64 * 4);
    back->UnlockRect();
}

TEST(WindowedDevice, DrawsIntoTheBackBufferAndPresentsToTheWindow) {
    // SDL's offscreen video driver gives a window with a GL context and no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window =
        SDL_CreateWindow("gfx test", 0, 0, 32, 24, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Direct3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 32;
    p.BackBufferHeight = 24;
    p.EnableAutoDepthStencil = 1;
    p.Windowed = 1;
    p.hDeviceWindow = window;
    Device* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The frame stays readable after presenting.
    Surface* back = nullptr;
    device->GetRenderTarget(0, &back);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
    D3DCOLOR first, last;
    std::memcpy(&first, locked.pBits, 4);
    std::memcpy(&last, static_cast<uint8_t*>(locked.pBits) + 23 * locked.Pitch + 31 * 4, 4);
    back->UnlockRect();
    EXPECT_EQ(first, 0xFF204060u);
    EXPECT_EQ(last, 0xFF204060u);
    device->Release();
    d3d->Release();
    SDL_DestroyWindow(window);
    SDL_Quit();
}

TEST(DeviceCreation, FailsWithoutAUsableWindow) {
    // A window pointer SDL cannot make a GL context for (no GL flag) fails creation.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("no gl", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    Direct3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = p.BackBufferHeight = 8;
    p.hDeviceWindow = window;
    Device* device = reinterpret_cast<Device*>(1);
    EXPECT_NE(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, 0, &p, &device),
              D3D_OK);
    EXPECT_EQ(device, nullptr);
    p.hDeviceWindow = nullptr;
    p.BackBufferWidth = 0;  // no size
    EXPECT_NE(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &p, &device),
              D3D_OK);
    d3d->Release();
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace
}  // namespace gfx::test
