/*
 * Draws one frame from the shared scene state. renderFrame calls drawFrame, presents the result
 * and, while captureActive is 1, copies the picture into captureBuffer. drawFrame runs the
 * timeline once the show has started, lists the pass objects, then draws each listed scene through
 * its own camera, or the current scene when the list is empty. captureScene takes the same path
 * for the texture generator: it swaps another scene and camera into the shared state, renders, and
 * puts the old ones back.
 */
#include "shell/frame_driver.h"

#include <cstring>

#include "content/scene_database.h"
#include "gfx/engine_device.h"
#include "mesh/camera.h"
#include "platform/memory.h"
#include "platform/ticks.h"
#include "render/renderer.h"
#include "shell/display.h"
#include "texgen/generator.h"
#include "timeline/timeline.h"

namespace shell {

// Static storage starts zeroed, so captureBuffer is null until reserveCaptureBuffer runs.
FrameDriver frameDriver;

namespace {

using content::scene;
using namespace gfx;

// x scale 1, y scale 4/3, near plane about 0.5, far plane about 400.
const D3DMATRIX kProjection = {
    {{1.0f, 0, 0, 0}, {0, 1.33333337f, 0, 0}, {0, 0, 1.00125158f, 1.0f}, {0, 0, -0.500312686f, 0}}};

// Rebuilds the pass list from the current scene's object slots: posX names the scene to draw, posY
// the camera. A posX outside 0..63 drops the object; a posY outside 0..255 still counts as a pass,
// with the camera number that list entry already held.
void collectPasses() {
    FrameDriver& f = frameDriver;
    f.passCount = 0;
    const content::ObjectRecord* objects = scene.objects[scene.currentScene & 63];
    for (int i = 0; i < 255; ++i) {
        if (objects[i].kind != render::kKindPass) continue;
        const int s = objects[i].posX;
        if (s < 0 || s >= 64) continue;
        f.passScene[f.passCount] = s;
        if (objects[i].posY >= 0 && objects[i].posY < 256)
            f.passCamera[f.passCount] = objects[i].posY;
        ++f.passCount;
    }
}

// Nearest-neighbour reduction of the picture area to E x E texels, stored bottom row
// first.
void readBackCapture(Device& device) {
    const int e = texgen::gen.textureSize;
    // A capture larger than the buffer holds is not read back.
    if (e <= 0 || int64_t(e) * e > kCaptureTexels || !frameDriver.captureBuffer) return;
    Surface* target = nullptr;
    device.GetRenderTarget(0, &target);
    D3DLOCKED_RECT locked;
    if (!target || target->LockRect(&locked, nullptr, D3DLOCK_DISCARD) != D3D_OK) return;
    const D3DVIEWPORT9 picture = pictureViewport();
    // Steps are in 1/256 pixel: an 800-wide picture reduced to 256 texels gives a step of 800, so
    // texel 3 reads column 3 * 800 / 256 = 9.
    const int stepX = int(picture.Width) * 256 / e;
    const int stepY = int(picture.Height) * 256 / e;
    const auto* bits = static_cast<const uint8_t*>(locked.pBits);
    for (int y = 0; y < e; ++y) {
        // Pitch is the distance between rows in bytes and may exceed width * 4.
        const uint8_t* row = bits + size_t(picture.Y + y * stepY / 256) * locked.Pitch;
        uint32_t* out = frameDriver.captureBuffer + size_t(e - 1 - y) * e;
        for (int x = 0; x < e; ++x)
            std::memcpy(&out[x], row + size_t(picture.X + x * stepX / 256) * 4, 4);
    }
    target->UnlockRect();
}

// Operator 9's frame: the chosen scene through the chosen camera, markers hidden,
// read back at the texture's size; everything switched is restored.
const uint32_t* captureScene(int sceneIndex, int cameraIndex) {
    // Scene numbers name one of the 64 scenes; anything else draws nothing.
    if (sceneIndex >= content::kSceneCount) return nullptr;
    const int n = texgen::gen.textureSize;
    // Tested before any state is switched, so this return has nothing to restore. 512 x 512 is
    // 262144 texels and fits the 786432; 1024 x 1024 does not.
    if (int64_t(n) * n > kCaptureTexels) return nullptr;

    const uint8_t savedScene = scene.currentScene;
    const content::CameraRecord savedCamera = scene.currentCamera;
    const int32_t savedCameraIndex = scene.currentCameraIndex;
    frameDriver.captureSlot = texgen::gen.currentSlot;
    // renderFrame reads the picture back only while this is 1.
    scene.captureActive = 1;
    scene.currentScene = uint8_t(sceneIndex);
    scene.currentCamera = scene.cameras[cameraIndex];
    scene.currentCameraIndex = cameraIndex;
    const int32_t savedHideMarkers = render::renderer.hideMarkers;
    render::renderer.hideMarkers = 1;

    renderFrame();

    render::renderer.hideMarkers = savedHideMarkers;
    scene.currentCamera = savedCamera;
    scene.currentScene = savedScene;
    scene.currentCameraIndex = savedCameraIndex;
    scene.captureActive = 0;
    return frameDriver.captureBuffer;
}

bool sceneGrabsScreen(int s) {
    const content::ObjectRecord* objects = scene.objects[s & 63];
    for (int i = 0; i < scene.objectCount[s & 63]; ++i)
        if (objects[i].kind == render::kKindScreenGrab) return true;
    return false;
}

}  // namespace

// Rebuilds the shared pass list as a side effect, which drawFrame does again for itself. When
// there are passes, the current scene's own objects are not searched, because drawFrame then draws
// only the pass scenes.
bool frameGrabsScreen() {
    collectPasses();
    if (frameDriver.passCount == 0) return sceneGrabsScreen(scene.currentScene);
    for (int p = 0; p < frameDriver.passCount; ++p)
        if (sceneGrabsScreen(frameDriver.passScene[p])) return true;
    return false;
}

// Later calls keep the first buffer and only set the hook again.
void reserveCaptureBuffer() {
    if (!frameDriver.captureBuffer)
        frameDriver.captureBuffer =
            reinterpret_cast<uint32_t*>(platform::reserveZeroedMemory(kCaptureBufferBytes));
    texgen::gen.captureScene = captureScene;
}

void setProjection() {
    if (gfx::engineDevice) gfx::engineDevice->SetTransform(D3DTS_PROJECTION, &kProjection);
}

// With animSpeed 256 and animStartTick 0, 2048 ticks give 2048 * pi/1024, one full turn.
// Converting the tick count to double first keeps the product from overflowing an integer.
void updateAnimPhase() {
    // pi/1024 rounded to single precision.
    scene.animPhase =
        (double(platform::getTickCount()) * scene.animSpeed * 0.00390625 - scene.animStartTick) *
        0.0030679618939757347;
}

void drawFrame() {
    Device* device = gfx::engineDevice;
    if (!device) return;
    const D3DVIEWPORT9 whole = {0,
                                0,
                                DWORD(display.backBufferWidth),
                                DWORD(display.backBufferHeight),
                                0.0f,
                                1.0f};
    const D3DVIEWPORT9 picture = pictureViewport();
    // Bars where the mode is wider or taller than the picture; clears and draws then
    // keep to the picture.
    if (picture.Width != whole.Width || picture.Height != whole.Height) {
        // Clear reaches only the current viewport, so the whole buffer must be selected to paint
        // the bars.
        device->SetViewport(&whole);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 8.0f, 0);
    }
    device->SetViewport(&picture);
    // Runs before the pass list and animPhase are worked out, so changes it makes to the scene
    // state count in this frame.
    if (scene.showStarted == 1) timeline::runTimeline();
    device->SetRenderState(D3DRS_FOGENABLE, 0);
    collectPasses();
    updateAnimPhase();
    setProjection();
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 8.0f, 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00787878, 8.0f, 0);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->BeginScene();
    for (DWORD stage = 0; stage < 3; ++stage) {
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    }

    const uint8_t s0 = scene.currentScene;
    const int passes = frameDriver.passCount == 0 ? 1 : frameDriver.passCount;
    for (int p = 0; p < passes; ++p) {
        scene.currentScene = frameDriver.passCount == 0 ? s0 : uint8_t(frameDriver.passScene[p]);
        // Camera slot 255 is the save place for the current camera, overwritten on each pass. A
        // pass whose camera number is 255 therefore draws through the current camera itself.
        scene.cameras[255] = scene.currentCamera;
        if (frameDriver.passCount > 0)
            scene.currentCamera = scene.cameras[frameDriver.passCamera[p] & 255];
        mesh::computeCameraRotation();
        render::setupLights();
        render::drawScenePass();
        // Without this the next pass would save the previous pass's camera as the current one.
        scene.currentCamera = scene.cameras[255];
    }
    scene.currentScene = s0;

    device->EndScene();
}

void renderFrame() {
    Device* device = gfx::engineDevice;
    if (!device) return;
    drawFrame();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    if (scene.captureActive == 1) readBackCapture(*device);
}

}  // namespace shell
