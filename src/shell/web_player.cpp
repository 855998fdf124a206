// The show on a web page. The page's own controls stand in for the setup dialog and
// call the entry points below; the canvas stands in for the window and the page's
// animation frames for the main loop. With no thread to render the song, it renders in
// slices between frames, a second ahead of what Web Audio has played.
//
// The page's order: rzMultisampleMask and rzSelectMultisample while it shows the
// choices; in the click on Start, rzStart (the device on the canvas); then, once the
// page has painted, rzLoad (content, textures, show start, sound, frame loop).
#include <algorithm>
#include <cstdint>

#include "content/scene_database.h"
#include "content/show_data.h"
#include "gfx/engine_device.h"
#include "platform/audio_output.h"
#include "platform/ticks.h"
#include "platform/web_page.h"
#include "shell/device_setup.h"
#include "shell/display.h"
#include "shell/frame_driver.h"
#include "shell/palette_image.h"
#include "shell/setup_dialog.h"
#include "shell/show_start.h"
#include "synth/sequencer.h"
#include "synth/synth.h"
#include "texgen/generator.h"

namespace shell {

namespace {

using content::scene;

// How far the song renders ahead of playback, and the most one frame renders: enough
// to catch up at a few frames per second, little enough not to stall a frame for long.
constexpr uint32_t kSongLeadFrames = platform::kAudioRate;
constexpr uint32_t kSongSliceFrames = platform::kAudioRate / 4;

struct WebPlayer {
    uint8_t logo[kLogoWidth * kLogoHeight * 4];
    bool running;
    uint32_t framesDrawn;
    bool onGrid;        // tests and benchmarks: frames at chosen times, not the clock
    int64_t gridFrame;  // first 60 fps grid frame not drawn yet
};

WebPlayer web;

void renderSongAhead() {
    const uint32_t done = synth::framesWritten.load(std::memory_order_relaxed);
    const uint32_t wanted = platform::audioFramesPlayed() + kSongLeadFrames;
    if (done < wanted)
        synth::renderSongFrames(synth::songBuffer, std::min(wanted - done, kSongSliceFrames));
}

void startWebSound() {
    platform::AudioSource source;
    source.buffer = synth::songBuffer;
    source.frames = uint32_t(synth::kSongBufferBytes / platform::kAudioFrameBytes);
    source.published = &synth::framesWritten;
    source.writtenFrames = synth::kFrames;
    platform::startAudioOutput(source);  // no Web Audio: the show runs silent
}

void endShow() {
    if (!web.running) return;
    web.running = false;
    platform::stopFrameLoop();
    platform::stopAudioOutput();
    releaseGraphics();
    platform::announceShowEnd();
}

void webFrame() {
    renderSongAhead();
    if (scene.showClockMs > content::kShowEndMs) {
        endShow();
        return;
    }
    renderFrame();
    ++web.framesDrawn;
}

uint32_t gridTimeMs(int64_t frame) {
    return uint32_t(frame * 1000 / 60);
}

}  // namespace

}  // namespace shell

using namespace shell;

extern "C" const unsigned char kPlayerLogo[];
extern "C" const unsigned long kPlayerLogo_size;

int main() {
    content::useBuiltInContent();
    synth::synth.song = content::builtInSong();
    scene.currentCamera = content::kDefaultCamera;
    texgen::reserveGeneratorMemory();
    reserveCaptureBuffer();
    content::loadBuiltInFont();
    return 0;
}

extern "C" {

// The dialog's logo, kLogoWidth x kLogoHeight RGBA pixels, top row first.
const uint8_t* rzLogo() {
    decodePaletteImage(reinterpret_cast<const char*>(kPlayerLogo), kPlayerLogo_size, kLogoWidth,
                       kLogoHeight, web.logo);
    return web.logo;
}

// Bit n set: the multisample list offers n samples per pixel (its entry n - 1).
int rzMultisampleMask() {
    if (!display.d3d) display.d3d = gfx::Direct3DCreate9(gfx::D3D_SDK_VERSION);
    buildMultisampleList(setupDialog, DeviceMultisampleCheck{display.d3d});
    int mask = 0;
    for (int i = 1; i < setupDialog.multisampleCount; ++i)
        mask |= 1 << setupDialog.multisampleTypes[i];
    return mask;
}

// Selects multisample entry `index` (0: none) with the dialog's rule; returns what
// "Windowed" becomes: bit 0 checked, bit 1 enabled.
int rzSelectMultisample(int index) {
    selectMultisample(setupDialog, index);
    return (setupDialog.windowedChecked ? 1 : 0) | (setupDialog.windowedEnabled ? 2 : 0);
}

// The device on the canvas at width x height; 0 when it cannot be made.
int rzStart(int width, int height, int windowed) {
    display.backBufferWidth = width;
    display.backBufferHeight = height;
    display.windowed = windowed ? 1 : 0;
    return deviceSetup(platform::showCanvas(), chosenMultisampleType(setupDialog)) ? 1 : 0;
}

// Loads and starts the show. onGrid: no clock, no sound, no frame loop; the caller draws
// the frames it wants with rzDrawAt.
void rzLoad(int onGrid) {
    web.onGrid = onGrid != 0;
    if (web.onGrid) {
        platform::useVirtualTicks(0);
        loadAndStartShow(ShowSound::kSilent);
        return;
    }
    // The song's first second is ready before the clock starts, and plays right after.
    synth::startSongRender();
    synth::renderSongFrames(synth::songBuffer, kSongLeadFrames);
    loadAndStartShow(ShowSound::kSilent);
    startWebSound();
    web.running = true;
    platform::watchKeys(endShow);
    platform::runFrameLoop(webFrame);
}

// Stops the show (the page's own stop, such as leaving full screen).
void rzStop() {
    endShow();
}

// On the grid: runs every 60 fps frame before `ms` not run yet, then draws the frame
// at `ms`, as the frame tool does; returns the frame (B, G, R, A, top row first).
const uint8_t* rzDrawAt(uint32_t ms) {
    if (!web.onGrid || !gfx::engineDevice) return nullptr;
    for (uint32_t t = gridTimeMs(web.gridFrame); t < ms; t = gridTimeMs(++web.gridFrame)) {
        platform::setVirtualTicks(t);
        renderFrame();
    }
    platform::setVirtualTicks(ms);
    renderFrame();
    if (gridTimeMs(web.gridFrame) == ms) ++web.gridFrame;
    gfx::Surface* target = nullptr;
    gfx::D3DLOCKED_RECT locked;
    if (gfx::engineDevice->GetRenderTarget(0, &target) != gfx::D3D_OK || !target ||
        target->LockRect(&locked, nullptr, 0) != gfx::D3D_OK)
        return nullptr;
    return static_cast<const uint8_t*>(locked.pBits);
}

// What the page's tests and figures read.
double rzShowClockMs() {
    return scene.showClockMs;
}
int rzCurrentScene() {
    return scene.currentScene;
}
uint32_t rzFramesDrawn() {
    return web.framesDrawn;
}
uint32_t rzAudioFramesPlayed() {
    return platform::audioFramesPlayed();
}
uint32_t rzAudioUnderrunFrames() {
    return platform::audioUnderrunFrames();
}
// Renders the song from its start to its end now, outside the show; returns the
// buffer (the song's frames, 16-bit stereo).
const uint8_t* rzRenderWholeSong() {
    synth::startSongRender();
    synth::renderSongFrames(synth::songBuffer, synth::kFrames);
    return synth::songBuffer;
}
uint32_t rzSongFrames() {
    return synth::kFrames;
}

}  // extern "C"
