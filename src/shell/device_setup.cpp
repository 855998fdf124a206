#include "shell/device_setup.h"

#include <cstring>

#include "content/scene_database.h"
#include "gfx/engine_device.h"
#include "platform/window.h"
#include "render/view.h"
#include "shell/display.h"
#include "shell/frame_driver.h"
#include "texgen/generator.h"

namespace shell {

namespace {

using content::scene;
using namespace gfx;

void writeSceneDefaults() {
    scene.objectCount[0] = 1;
    scene.objectCursor[0] = 0;
    content::ObjectRecord& o = scene.objects[0][0];
    o = content::ObjectRecord{};
    o.sizeA = o.sizeB = o.sizeC = 64;
    o.columns = o.rows = 32;
    o.texRepeatU = o.texRepeatV = 1;
    scene.cameras[0] = scene.currentCamera;
    for (int i = 1; i <= 254; ++i) scene.cameras[i] = scene.cameras[0];
}

void createDefaultTextures(Device& device) {
    const UINT side = UINT(texgen::gen.textureSize);
    for (int slot = 0; slot < texgen::kSlotCount; ++slot) {
        Texture* texture = nullptr;
        device.CreateTexture(side, side, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        texgen::gen.textureSlots[slot] = texture;
        scene.materials[slot].Power = 255.0f;
    }
}

// The spline object draws with an opaque white texture.
void makeWhiteSlot() {
    Texture* white = texgen::gen.textureSlots[texgen::kWhiteSlot];
    D3DLOCKED_RECT locked;
    if (!white || white->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD) != D3D_OK) return;
    for (UINT row = 0; row < white->height(); ++row)
        std::memset(static_cast<uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch, 0xFF,
                    size_t(white->width()) * 4);
    white->UnlockRect(0);
}

}  // namespace

bool deviceSetup(void* window, D3DMULTISAMPLE_TYPE samples) {
    if (!display.d3d) display.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!display.d3d) return false;
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = UINT(display.backBufferWidth);
    params.BackBufferHeight = UINT(display.backBufferHeight);
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    params.BackBufferCount = 1;
    params.MultiSampleType = samples >= 2 && samples <= 16 ? samples : D3DMULTISAMPLE_NONE;
    params.MultiSampleQuality = 0;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = window;
    params.Windowed = display.windowed;
    params.EnableAutoDepthStencil = 1;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    params.Flags = 0;
    params.FullScreen_RefreshRateInHz = 0;
    // Frames wait for the vertical retrace: presented at once they tear on a real
    // screen, and the clock drives the pictures whatever the rate.
    params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    // The display takes the show's mode now, before anything loads: the switch may
    // blank a real screen for a second, which must not eat the opening.
    if (window)
        platform::enterShowMode(window, display.backBufferWidth, display.backBufferHeight,
                                display.windowed == 0);
    Device* device = nullptr;
    // Neither FPU_PRESERVE nor MULTITHREADED: the engine keeps the device to one thread.
    const HRESULT result =
        display.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
    if (result != D3D_OK || !device) return false;
    gfx::engineDevice = device;

    writeSceneDefaults();
    createDefaultTextures(*device);
    makeWhiteSlot();
    render::setFixedView();
    setProjection();
    return true;
}

bool deviceSetupHeadless(int width, int height) {
    display.backBufferWidth = width;
    display.backBufferHeight = height;
    display.windowed = 1;
    return deviceSetup(nullptr, D3DMULTISAMPLE_NONE);
}

void releaseGraphics() {
    if (gfx::engineDevice) {
        gfx::engineDevice->Release();
        gfx::engineDevice = nullptr;
        std::memset(texgen::gen.textureSlots, 0, sizeof texgen::gen.textureSlots);
    }
    if (display.d3d) {
        display.d3d->Release();
        display.d3d = nullptr;
    }
}

}  // namespace shell
