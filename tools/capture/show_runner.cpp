#include "capture/show_runner.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cli.h"
#include "content/loader.h"
#include "content/scene_database.h"
#include "content/show_data.h"
#include "files.h"
#include "gfx/engine_device.h"
#include "platform/random.h"
#include "platform/ticks.h"
#include "png.h"
#include "shell/device_setup.h"
#include "shell/display.h"
#include "shell/frame_driver.h"
#include "shell/show_start.h"
#include "shell/warm_up.h"
#include "source/content_source.h"
#include "source/lexer.h"
#include "texgen/generator.h"
#include "timeline/timeline.h"

namespace tool {

namespace {

using content::scene;
using shell::display;

// The started show, for restarts: the scene database and the random generator.
struct StartedShow {
    std::unique_ptr<content::SceneDatabase> scene;
    platform::Random random;
};
StartedShow started;

}  // namespace

synth::SongTables ShowData::song() const {
    return hasSongFile ? songFile.tables() : content::builtInSong();
}

ShowData readShowData(const std::string& contentPath, const std::string& songDir) {
    ShowData data;
    try {
        if (!contentPath.empty()) {
            data.contentFile = readFile(contentPath, kMaxBlobBytes);
            // The engine trusts what it loads: check first.
            readContentBlob(data.contentFile, contentPath);
        }
        if (!songDir.empty()) {
            data.songFile = readSongDirectory(songDir);
            checkSong(decodeSong(data.songFile, songDir), songDir);
            data.hasSongFile = true;
        }
    } catch (const SourceError& e) {
        fail(e.what());
    }
    return data;
}

std::vector<uint8_t> compileContentFile(const std::string& path) {
    return compileContent(readSourceText(path), path);
}

void parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0, used = 0;
    if (std::sscanf(text.c_str(), "%dx%d%n", &w, &h, &used) != 2 || size_t(used) != text.size() ||
        w < 1 || h < 1 || w > 8192 || h > 8192)
        fail("--size needs WIDTHxHEIGHT between 1x1 and 8192x8192, not '" + text + "'");
    width = w;
    height = h;
}

void loadShow(const ShowData& data, void* window, int width, int height,
              gfx::D3DMULTISAMPLE_TYPE samples) {
    scene.currentCamera = content::kDefaultCamera;
    shell::reserveCaptureBuffer();
    texgen::reserveGeneratorMemory();
    content::loadBuiltInFont();
    // Anything that reads the clock while loading sees the same value every run.
    platform::useVirtualTicks(0);

    display.backBufferWidth = width;
    display.backBufferHeight = height;
    display.windowed = 1;
    if (!display.d3d) display.d3d = gfx::Direct3DCreate9(gfx::D3D_SDK_VERSION);
    if (!display.d3d) fail("cannot reach the graphics driver");
    if (samples != gfx::D3DMULTISAMPLE_NONE &&
        display.d3d->CheckDeviceMultiSampleType(gfx::D3DADAPTER_DEFAULT, gfx::D3DDEVTYPE_HAL,
                                                gfx::D3DFMT_A8R8G8B8, 1, samples,
                                                nullptr) != gfx::D3D_OK)
        fail("the graphics device cannot render with " + std::to_string(int(samples)) +
             " samples per pixel");
    if (!shell::deviceSetup(window, samples)) fail("cannot create the graphics device");

    content::ContentBlob blob;
    if (data.contentFile.empty()) {
        content::useBuiltInContent();
    } else {
        if (!content::openBlobFile(data.contentFile.data(), data.contentFile.size(), blob))
            fail("the content file is not a content blob");
        content::useContent(blob);
    }
    scene.showStarted = 0;
    content::loadContent();
    shell::warmUpShow();
}

void unloadShow() {
    shell::releaseGraphics();
    content::resetSceneDatabase();
    timeline::resetTimelineState();
    // The generator starts over at its first texture size; its memory stays.
    texgen::GeneratorState fresh;
    fresh.genBuffer = texgen::gen.genBuffer;
    fresh.scratchBuffer = texgen::gen.scratchBuffer;
    texgen::gen = fresh;
    started.scene.reset();
}

void startShow() {
    platform::useVirtualTicks(0);
    shell::showStart(shell::ShowSound::kSilent);
    scene.showRunning = 1;
    // The player selects scene 2 after show start; the first event sets the scene again.
    scene.currentScene = 2;
    started.scene = std::make_unique<content::SceneDatabase>(scene);
    started.random = platform::randomState;
}

void restartShow() {
    if (!started.scene) return;
    scene = *started.scene;
    platform::randomState = started.random;
    // What show start leaves: no transition running, rides and spline slots empty.
    timeline::resetTimelineState();
    platform::useVirtualTicks(0);
}

namespace {

// One grid frame as the player would run it, drawn on the GPU only when its picture
// is grabbed for later frames: everything else a frame leaves behind (replicated
// objects, textures it builds) is made on the CPU either way.
void replayGridFrame(uint32_t ms) {
    platform::setVirtualTicks(ms);
    timeline::runTimeline();
    gfx::Device* device = gfx::engineDevice;
    if (device) device->skipGpuDrawing = !shell::frameGrabsScreen();
    // The timeline has run for this frame; the frame driver must not run it again.
    // Not presented: a window shows only the frames asked for.
    const auto started = scene.showStarted;
    scene.showStarted = 0;
    shell::drawFrame();
    scene.showStarted = started;
    if (device) device->skipGpuDrawing = false;
}

}  // namespace

int64_t nearestGridFrame(double seconds, int fps) {
    return std::llround(seconds * fps);
}

void replayTo(FrameGrid& grid, uint32_t ms) {
    for (uint32_t t = gridTimeMs(grid.fps, grid.next); t < ms;
         t = gridTimeMs(grid.fps, ++grid.next))
        replayGridFrame(t);
    platform::setVirtualTicks(ms);
}

void drawShowPicture(FrameGrid& grid, uint32_t ms) {
    replayTo(grid, ms);
    shell::drawFrame();
    // A frame on the grid stands for that grid frame.
    if (gridTimeMs(grid.fps, grid.next) == ms) ++grid.next;
}

void drawShowFrame(FrameGrid& grid, uint32_t ms) {
    drawShowPicture(grid, ms);
    if (gfx::engineDevice) gfx::engineDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

void drawSceneFrame(int sceneIndex, int cameraIndex) {
    platform::setVirtualTicks(0);
    scene.currentScene = uint8_t(sceneIndex);
    scene.currentCameraIndex = cameraIndex;
    scene.currentCamera = scene.cameras[cameraIndex];
    shell::renderFrame();
}

void readFrame(std::vector<uint8_t>& bgra) {
    const int width = display.backBufferWidth, height = display.backBufferHeight;
    bgra.resize(size_t(width) * height * 4);
    gfx::Surface* target = nullptr;
    gfx::D3DLOCKED_RECT locked;
    if (!gfx::engineDevice || gfx::engineDevice->GetRenderTarget(0, &target) != gfx::D3D_OK ||
        !target || target->LockRect(&locked, nullptr, 0) != gfx::D3D_OK)
        fail("cannot read the frame back");
    for (int y = 0; y < height; ++y)
        std::memcpy(&bgra[size_t(y) * width * 4],
                    static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch,
                    size_t(width) * 4);
    target->UnlockRect();
}

void writeFramePng(OutputFile& output) {
    std::vector<uint8_t> bgra;
    readFrame(bgra);
    writePngBgra(output, bgra.data(), display.backBufferWidth, display.backBufferHeight, false);
}

}  // namespace tool
