/*
 * Restarting a mix stops the running render thread, then starts a new one that resets the global
 * synthesizer, zeroes the outputs of the tracks left out and fills the song buffer frame by frame.
 * Progress is published through synth::framesWritten, stored with release after each frame's
 * samples and acquired by the meter reader. The desk's running flag is raised before the thread
 * starts and lowered as the thread's last access to the desk, which is what stopMix waits for.
 */
#include "authoring/mixing_desk.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/thread.h"
#include "synth/interpreter.h"
#include "synth/synth.h"
#include "synth/units.h"

namespace tool {

namespace {

// A track is silenced at its output units: it runs as ever (its envelopes and
// delays go on), and only what it sends to the master is zero.
void silenceTracks(uint16_t audible) {
    for (int t = 0; t < synth::kTracks; ++t) {
        if (audible & (1u << t)) continue;
        synth::BlockProgram& program = synth::synth.programs[t];
        for (int u = 0; u < program.unitCount; ++u)
            if (program.units[u].run == synth::output)
                program.units[u].p[0] = program.units[u].p[1] = 0.0;
    }
}

}  // namespace

uint16_t audibleTracks(uint16_t muted, uint16_t soloed) {
    // Mute wins over solo: soloed 6 (tracks 1 and 2) with muted 2 (track 1) gives 4, track 2
    // alone.
    return uint16_t((soloed ? soloed : kAllTracks) & ~muted & kAllTracks);
}

void renderMix(void* argument) {
    MixingDesk& desk = *static_cast<MixingDesk*>(argument);
    // Kept aside because the reset on the next line wipes the song tables along with everything
    // else.
    const synth::SongTables song = synth::synth.song;
    synth::synth = synth::Synth{};
    synth::clearDelayPool();
    synth::synth.song = song;
    synth::readPrograms();
    // Has to follow readPrograms, since it edits the units of the programs in place.
    silenceTracks(audibleTracks(desk.muted, desk.soloed));
    synth::framesWritten.store(0, std::memory_order_release);

    float peaks[synth::kBlocks] = {};
    uint32_t frame = 0;
    // Cancel is looked at once per row, so stopMix may wait for the rest of a row.
    for (int row = 0; row < synth::kRows && !desk.cancel.load(); ++row) {
        for (int sample = 0; sample < synth::kSamplesPerRow; ++sample, ++frame) {
            synth::renderFrame(row, sample, synth::songBuffer + size_t(frame) * synth::kFrameBytes);
            for (int b = 0; b < synth::kBlocks; ++b) {
                const synth::Block& block = synth::synth.blocks[b];
                peaks[b] = std::max(
                    {peaks[b], std::fabs(block.mainSend[0]), std::fabs(block.mainSend[1])});
            }
            // The second test closes the last window when the song ends partway through it.
            if ((frame + 1) % kMeterFrames == 0 || frame + 1 == synth::kFrames) {
                for (int b = 0; b < synth::kBlocks; ++b) {
                    desk.levels[frame / kMeterFrames][b].store(peaks[b], std::memory_order_relaxed);
                    peaks[b] = 0;
                }
            }
            synth::framesWritten.store(frame + 1, std::memory_order_release);
        }
    }
    desk.running.store(false, std::memory_order_release);
}

void stopMix(MixingDesk& desk) {
    desk.cancel.store(true);
    while (desk.running.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool restartMix(MixingDesk& desk) {
    stopMix(desk);
    desk.cancel.store(false);
    // Nothing of the last render counts as played from here on.
    synth::framesWritten.store(0, std::memory_order_release);
    // Raised here and not in the thread, or a stopMix before the thread got going would return at
    // once.
    desk.running.store(true);
    if (platform::startDetachedThread(renderMix, &desk)) return true;
    // No thread will lower the flag now, and the next stopMix would wait forever.
    desk.running.store(false);
    return false;
}

float meterLevel(const MixingDesk& desk, int block, uint32_t frame) {
    if (frame >= synth::framesWritten.load(std::memory_order_acquire)) return 0;
    return desk.levels[frame / kMeterFrames][block].load(std::memory_order_relaxed);
}

}  // namespace tool
