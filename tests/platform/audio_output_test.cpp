// Playback reads only what the writer has published.
#include "platform/audio_output.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Fixture {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(100 * 4);
    std::atomic<uint32_t> published{0};
    platform::AudioSource source;
    Fixture() {
        for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(i / 4 + 1);  // frame + 1
        source = {buffer.data(), 100, &published, 60};
    }
};

// Frames [position, position + count) of the output: the frame's number + 1, or 0 for silence.
std::vector<int> play(const Fixture& f, uint32_t position, uint32_t count, uint32_t* silent) {
    std::vector<uint8_t> out(count * 4, 0xEE);
    *silent = platform::fillAudio(f.source, position, out.data(), count);
    std::vector<int> frames;
    for (uint32_t i = 0; i < count; ++i) {
        for (int b = 1; b < 4; ++b) EXPECT_EQ(out[i * 4 + b], out[i * 4]) << "frame " << i;
        frames.push_back(out[i * 4]);
    }
    return frames;
}

TEST(AudioOutputTest, UnpublishedFramesPlaySilenceAndCountAsUnderruns) {
    Fixture f;
    f.published = 12;
    uint32_t silent = 0;
    EXPECT_EQ(play(f, 8, 6, &silent), (std::vector<int>{9, 10, 11, 12, 0, 0}));
    EXPECT_EQ(silent, 2u);
    EXPECT_EQ(play(f, 20, 3, &silent), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(silent, 3u);
}

TEST(AudioOutputTest, OnceTheWriterIsDoneTheWholeBufferPlays) {
    Fixture f;
    f.published = 60;  // writtenFrames: frames 60..99 were never written, and play as they are
    uint32_t silent = 0;
    EXPECT_EQ(play(f, 58, 4, &silent), (std::vector<int>{59, 60, 61, 62}));
    EXPECT_EQ(silent, 0u);
    // Past the end of the buffer: silence, but no underrun.
    EXPECT_EQ(play(f, 98, 4, &silent), (std::vector<int>{99, 100, 0, 0}));
    EXPECT_EQ(silent, 0u);
    EXPECT_EQ(play(f, 400, 2, &silent), (std::vector<int>{0, 0}));
    EXPECT_EQ(silent, 0u);
}

TEST(AudioOutputTest, NoCounterMeansNothingIsReady) {
    Fixture f;
    f.source.published = nullptr;
    uint32_t silent = 0;
    EXPECT_EQ(play(f, 0, 2, &silent), (std::vector<int>{0, 0}));
    EXPECT_EQ(silent, 2u);
}

}  // namespace

namespace {

// No sound device: the start reports it and nothing plays; stopping is harmless.
TEST(AudioOutputTest, NoDeviceIsReportedAndNothingPlays) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Fixture f;
    f.published = 60;
    EXPECT_FALSE(platform::startAudioOutput(f.source));
    EXPECT_EQ(platform::audioFramesPlayed(), 0u);
    platform::stopAudioOutput();
}

}  // namespace
