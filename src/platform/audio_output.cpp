#include "platform/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

struct Playback {
    AudioSource source;
    SDL_AudioDeviceID device = 0;
    std::atomic<uint32_t> position{0};
    std::atomic<uint32_t> underruns{0};
};

Playback playback;

void SDLCALL feed(void*, Uint8* stream, int bytes) {
    const uint32_t count = uint32_t(bytes) / kAudioFrameBytes;
    const uint32_t position = playback.position.load(std::memory_order_relaxed);
    const uint32_t silent = fillAudio(playback.source, position, stream, count);
    playback.underruns.fetch_add(silent, std::memory_order_relaxed);
    playback.position.store(position + count, std::memory_order_relaxed);
}

}  // namespace

bool startAudioOutput(const AudioSource& source) {
    if (playback.device) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    playback.source = source;
    // A start after a stop plays the new source from its first frame.
    playback.position.store(0, std::memory_order_relaxed);
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16LSB;
    want.channels = kAudioChannels;
    // A short period: the device asks for little ahead of what it plays, so the
    // writer only has to stay a few milliseconds in front.
    want.samples = 512;
    want.callback = feed;
    SDL_AudioSpec got{};
    playback.device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!playback.device) return false;
    // The device takes a whole period at once, ahead of playing it: start once the
    // writer has that much (a few milliseconds), or after a second in any case.
    const uint32_t period = std::min<uint32_t>(got.samples, source.writtenFrames);
    const uint64_t giveUp = SDL_GetTicks64() + 1000;
    while (source.published && source.published->load(std::memory_order_acquire) < period &&
           SDL_GetTicks64() < giveUp)
        SDL_Delay(1);
    SDL_PauseAudioDevice(playback.device, 0);
    return true;
}

uint32_t audioFramesPlayed() {
    return playback.position.load(std::memory_order_relaxed);
}

uint32_t audioUnderrunFrames() {
    return playback.underruns.load(std::memory_order_relaxed);
}

void stopAudioOutput() {
    if (!playback.device) return;
    SDL_CloseAudioDevice(playback.device);
    playback.device = 0;
}

}  // namespace platform
