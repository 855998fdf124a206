#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "source/song_source.h"
#include "synth/sequencer.h"
#include "synth_fixture.h"

namespace synth_test {

using namespace synth;

namespace {

double rms(const uint8_t* pcm, double fromSeconds, double toSeconds) {
    const size_t first = size_t(fromSeconds * kSampleRate), last = size_t(toSeconds * kSampleRate);
    double sum = 0.0;
    for (size_t f = first; f < last; ++f) {
        for (int c = 0; c < 2; ++c) {
            const double v = int16_t(pcm[4 * f + 2 * c] | pcm[4 * f + 2 * c + 1] << 8) / 32768.0;
            sum += v * v;
        }
    }
    return std::sqrt(sum / double(2 * (last - first)));
}

}  // namespace

// The one render of the whole starter song: it plays in every section, fades out
// in its two closing bars of rests, and leaves the buffer's tail alone.
TEST(StarterSongRender, PlaysThroughAndLeavesTheTailSilent) {
    std::ifstream in(RIZIVIZ_SOURCE_DIR "/data/song.rzs");
    std::stringstream text;
    text << in.rdbuf();
    const tool::SongTablesData song = tool::compileSong(text.str(), "song.rzs");
    synth::synth = Synth{};
    clearDelayPool();
    synth::synth.song = song.tables();
    renderSong(songBuffer);
    EXPECT_EQ(framesWritten.load(), kFrames);

    const double bar = 64.0 * kSamplesPerRow / kSampleRate;    // 2.499 s
    const double intro = rms(songBuffer, 0.5 * bar, 4 * bar);  // pads and wind
    const double full = rms(songBuffer, 44 * bar, 52 * bar);   // everything
    const double ending =
        rms(songBuffer, kFrames / double(kSampleRate) - 0.5, kFrames / double(kSampleRate));
    EXPECT_GT(intro, 0.02);
    EXPECT_GT(full, intro);
    EXPECT_LT(full, 0.7);  // mostly not clipped
    EXPECT_LT(ending, full / 4);

    for (size_t i = kSongBytes; i < kSongBufferBytes; i += 4096) ASSERT_EQ(songBuffer[i], 0) << i;

    // Rendered again in uneven slices (as the browser renders between frames), into a
    // buffer of its own: the same bytes, and the last slice stops at the song's end.
    std::vector<uint8_t> sliced(kSongBytes + kFrameBytes, 0xA5);
    synth::synth = Synth{};
    clearDelayPool();
    synth::synth.song = song.tables();
    startSongRender();
    uint32_t done = 0;
    for (uint32_t slice = 1; done < kFrames; slice = slice * 3 + 1) {
        const uint32_t before = done;
        done = renderSongFrames(sliced.data(), slice);
        ASSERT_EQ(done, std::min(kFrames, before + slice));
        ASSERT_EQ(framesWritten.load(), done);
    }
    EXPECT_EQ(renderSongFrames(sliced.data(), 1000), kFrames);
    EXPECT_EQ(std::memcmp(sliced.data(), songBuffer, kSongBytes), 0);
    EXPECT_EQ(sliced[kSongBytes], 0xA5);
    clearDelayPool();
}

}  // namespace synth_test
