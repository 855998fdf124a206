// The song as a capture's sound track: rendered by the synthesizer from the song's
// start, cut by sample counts so that it stays in step with frames counted from
// show start.
#pragma once

#include <cstdint>
#include <vector>

#include "synth/song.h"

namespace tool {

// The first audio frame (44 100 per second) of video frame k at `fps`:
// floor(k × 44100 / fps), so frame k's sound is [audioFrameOf(k), audioFrameOf(k + 1)).
inline int64_t audioFrameOf(int64_t videoFrame, int fps) {
    return videoFrame * synth::kSampleRate / fps;
}

// 16-bit stereo PCM of song frames [first, end): the synthesizer renders from frame
// 0 (it cannot start in the middle); frames past the song are silence, as in the
// player's buffer.
std::vector<uint8_t> renderSongSpan(const synth::SongTables& song, int64_t first, int64_t end);

}  // namespace tool
