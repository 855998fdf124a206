// The authoring player's song render: with nothing muted it is the song itself,
// byte for byte; a muted track is silent (its meter stays at zero and the other
// tracks run on unchanged) while the mix changes; with every track left out the
// song is digital silence. Solo and mute combine as a table of cases shows.
#include "authoring/mixing_desk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "capture/song_audio.h"
#include "content/show_data.h"
#include "synth/synth.h"

namespace {

using namespace tool;

constexpr uint32_t kSpanFrames = 6 * synth::kSampleRate;  // the song's first 6 s

struct Render {
    std::vector<uint8_t> pcm;
    std::vector<float> levels;  // window-major, kBlocks per window
};

// The desk's render of the first kSpanFrames frames, then stopped.
Render renderSpan(MixingDesk& desk) {
    synth::synth.song = content::builtInSong();
    EXPECT_TRUE(restartMix(desk));
    while (synth::framesWritten.load() < kSpanFrames)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    stopMix(desk);
    Render r;
    r.pcm.assign(synth::songBuffer, synth::songBuffer + kSpanFrames * synth::kFrameBytes);
    for (uint32_t w = 0; w < kSpanFrames / kMeterFrames; ++w)
        for (int b = 0; b < synth::kBlocks; ++b) r.levels.push_back(desk.levels[w][b].load());
    return r;
}

float peak(const Render& r, int block) {
    float p = 0;
    for (size_t i = size_t(block); i < r.levels.size(); i += synth::kBlocks)
        p = std::max(p, r.levels[i]);
    return p;
}

TEST(MixingDesk, MutedTrackIsSilentAndNothingMutedIsTheSong) {
    auto desk = std::make_unique<MixingDesk>();
    const Render full = renderSpan(*desk);
    EXPECT_EQ(full.pcm, renderSongSpan(content::builtInSong(), 0, kSpanFrames));

    // The loudest track of the span: muting it must be heard.
    int loudest = 0;
    for (int t = 1; t < synth::kTracks; ++t)
        if (peak(full, t) > peak(full, loudest)) loudest = t;
    ASSERT_GT(peak(full, loudest), 0.01f);
    desk->muted = uint16_t(1u << loudest);
    const Render muted = renderSpan(*desk);
    EXPECT_EQ(peak(muted, loudest), 0.0f);
    EXPECT_NE(muted.pcm, full.pcm);
    for (int t = 0; t < synth::kTracks; ++t) {
        if (t == loudest) continue;
        EXPECT_EQ(peak(muted, t), peak(full, t)) << "track " << t;
    }

    // Soloed and muted at once: nothing is heard.
    desk->soloed = desk->muted.load();
    const Render silent = renderSpan(*desk);
    EXPECT_EQ(silent.pcm, std::vector<uint8_t>(silent.pcm.size(), 0));
    EXPECT_EQ(peak(silent, synth::kMasterBlock), 0.0f);
}

TEST(MixingDesk, SoloAndMuteCombine) {
    struct Case {
        uint16_t muted, soloed, audible;
    } const cases[] = {
        {0, 0, kAllTracks},     // everything
        {0b101, 0, 0x7FA},      // muted ones out
        {0, 0b110, 0b110},      // only the soloed
        {0b010, 0b110, 0b100},  // a soloed track muted stays out
        {0xFFFF, 0, 0},         // bits past the tracks do nothing
        {0, 0x8000, 0},         // a solo of no track leaves nothing heard
    };
    for (const Case& c : cases)
        EXPECT_EQ(audibleTracks(c.muted, c.soloed), c.audible) << c.muted << " " << c.soloed;
}

}  // namespace
