// Sound output in a browser: Web Audio asks for blocks of frames on the page's own
// thread, and each block comes from fillAudio, the same published-frames rule as on the
// desktop (a frame not published yet plays as silence and counts as an underrun). The
// renderer publishes between the page's frames on that same thread, so a read can never
// meet a frame half written. The page makes the audio context in the click on Start
// (Module.rzAudioContext), as browsers start sound only from a user's gesture.
#include <emscripten/emscripten.h>

#include <algorithm>

#include "platform/audio_output.h"

namespace platform {

namespace {

constexpr uint32_t kBlockFrames = 4096;

struct Playback {
    AudioSource source;
    bool open = false;
    uint32_t position = 0;
    uint32_t underruns = 0;
    int16_t block[kBlockFrames * kAudioChannels];
};

Playback playback;

// clang-format off
EM_JS(int, openWebAudio, (int16_t* block, int blockFrames, int rate), {
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return 0;
    const context = Module.rzAudioContext || new AudioContext({sampleRate: rate});
    Module.rzAudioContext = context;
    const node = context.createScriptProcessor(blockFrames, 0, 2);
    node.onaudioprocess = (event) => {
        const out = event.outputBuffer;
        const left = out.getChannelData(0), right = out.getChannelData(1);
        const frames = Module._rzFeedAudio(out.length);
        const pcm = HEAP16.subarray(block >> 1, (block >> 1) + 2 * frames);
        for (let i = 0; i < frames; ++i) {
            left[i] = pcm[2 * i] / 32768;
            right[i] = pcm[2 * i + 1] / 32768;
        }
    };
    node.connect(context.destination);
    Module.rzAudioNode = node;
    context.resume();
    return 1;
});

EM_JS(void, closeWebAudio, (), {
    if (Module.rzAudioNode) Module.rzAudioNode.disconnect();
    if (Module.rzAudioContext) Module.rzAudioContext.close();
    Module.rzAudioNode = null;
    Module.rzAudioContext = null;
});
// clang-format on

}  // namespace

bool startAudioOutput(const AudioSource& source) {
    if (playback.open) return true;
    playback.source = source;
    playback.position = 0;
    playback.underruns = 0;
    playback.open = openWebAudio(playback.block, int(kBlockFrames), kAudioRate) != 0;
    return playback.open;
}

uint32_t audioFramesPlayed() {
    return playback.position;
}

uint32_t audioUnderrunFrames() {
    return playback.underruns;
}

void stopAudioOutput() {
    if (!playback.open) return;
    closeWebAudio();
    playback.open = false;
}

}  // namespace platform

// Web Audio's request for the next `frames` frames (at most one block): fills the block
// and returns how many frames it holds.
extern "C" EMSCRIPTEN_KEEPALIVE int rzFeedAudio(int frames) {
    using namespace platform;
    const uint32_t count = uint32_t(std::clamp(frames, 0, int(kBlockFrames)));
    uint8_t* out = reinterpret_cast<uint8_t*>(playback.block);
    playback.underruns += fillAudio(playback.source, playback.position, out, count);
    playback.position += count;
    return int(count);
}
