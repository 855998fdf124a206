// The song as the authoring player plays it: rendered on its own thread into the
// song buffer with chosen tracks silenced, keeping the level of every track and of
// the master per sixtieth of a second for the meters. A change of mute or solo
// renders the song again from its start (the synthesizer cannot start midway).
#pragma once

#include <atomic>
#include <cstdint>

#include "synth/sequencer.h"
#include "synth/song.h"

namespace tool {

constexpr int kMeterRate = 60;  // level windows per second
constexpr uint32_t kMeterFrames = synth::kSampleRate / kMeterRate;
constexpr uint32_t kMeterWindows = synth::kFrames / kMeterFrames + 1;
constexpr uint16_t kAllTracks = (1u << synth::kTracks) - 1;

struct MixingDesk {
    // Bit t: track t. Set by the user interface while a render may run; a render
    // reads them once, when it starts.
    std::atomic<uint16_t> muted{0};
    std::atomic<uint16_t> soloed{0};  // any set: only soloed tracks that are not muted play
    // Peak of each block's main send (the master's is its output) per window,
    // valid below synth::framesWritten.
    std::atomic<float> levels[kMeterWindows][synth::kBlocks];
    std::atomic<bool> cancel{false};
    std::atomic<bool> running{false};
};

// The tracks the master hears.
uint16_t audibleTracks(uint16_t muted, uint16_t soloed);

// Renders the whole song (synth::synth.song) into synth::songBuffer with the tracks
// `desk` leaves out silent, publishing synth::framesWritten as it goes. Stops
// early when desk.cancel is set. The thread entry; `desk` is a MixingDesk*.
void renderMix(void* desk);

// Stops a render in progress and waits until its thread has let go of `desk`.
void stopMix(MixingDesk& desk);
// stopMix, then renderMix on a new thread. False when there is no thread.
bool restartMix(MixingDesk& desk);

// The peak level of block b (kMasterBlock: the output) at song frame `frame`, or 0
// where the render has not been.
float meterLevel(const MixingDesk& desk, int block, uint32_t frame);

}  // namespace tool
