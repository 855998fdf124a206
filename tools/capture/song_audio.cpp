/*
 * Renders a song through the shared global synthesizer and returns one span of it as PCM. Each
 * call resets that state, so no other render may be using it meanwhile.
 */
#include "capture/song_audio.h"

#include <algorithm>
#include <cstring>

#include "synth/interpreter.h"
#include "synth/sequencer.h"
#include "synth/synth.h"

namespace tool {

std::vector<uint8_t> renderSongSpan(const synth::SongTables& song, int64_t first, int64_t end) {
    // A reversed range becomes empty: 10 to 5 turns into 10 to 10.
    first = std::max<int64_t>(first, 0);
    end = std::max(end, first);
    std::vector<uint8_t> pcm(size_t(end - first) * synth::kFrameBytes, 0);
    // State and delay pool are cleared before the song is set and its programs read, so nothing
    // carries over from an earlier render.
    synth::synth = synth::Synth{};
    synth::clearDelayPool();
    synth::synth.song = song;
    synth::readPrograms();
    uint8_t frame[synth::kFrameBytes];
    const int64_t last = std::min<int64_t>(end, synth::kFrames);
    for (int64_t f = 0; f < last; ++f) {
        synth::renderFrame(int(f / synth::kSamplesPerRow), int(f % synth::kSamplesPerRow), frame);
        if (f >= first)
            std::memcpy(&pcm[size_t(f - first) * synth::kFrameBytes], frame, sizeof frame);
    }
    return pcm;
}

}  // namespace tool
