// Renders the built-in song on this thread, as the render thread would, and
// prints how much faster than real time it runs, how many units it runs a
// second, and a hash of the rendered bytes (speed work must leave it unchanged).
#include "synth/synth.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "content/show_data.h"
#include "synth/interpreter.h"
#include "synth/sequencer.h"

int main() {
    synth::synth = synth::Synth{};
    synth::synth.song = content::builtInSong();
    const synth::StreamWalk walk = synth::readPrograms();

    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    synth::renderSong(synth::songBuffer);
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // FNV-1a over every rendered byte.
    uint64_t hash = 0xcbf29ce484222325u;
    for (uint32_t i = 0; i < synth::kSongBytes; ++i)
        hash = (hash ^ synth::songBuffer[i]) * 0x100000001b3u;

    const double songSeconds = double(synth::kFrames) / synth::kSampleRate;
    const double unitRuns = double(walk.units) * synth::kFrames;
    std::printf("song: %.3f s of music, %zu units a frame, %u delay records used\n", songSeconds,
                walk.units, synth::delayPool.used);
    std::printf("wall:   %.3f s, %.1f x real time, %.1f million unit runs/s\n", seconds,
                songSeconds / seconds, unitRuns / seconds / 1e6);
    std::printf("cpu:    %.3f s, %.1f x real time, %.1f million unit runs/s\n", cpu,
                songSeconds / cpu, unitRuns / cpu / 1e6);
    std::printf("hash:   %016" PRIx64 " over %u bytes\n", hash, synth::kSongBytes);
    return 0;
}
