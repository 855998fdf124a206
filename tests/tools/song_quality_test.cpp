// The built-in song as the player carries it, rendered once frame by frame so
// that the tracks' sends can be watched next to the PCM: the whole song is
// written, every track is heard, the mix stays inside full scale, the sections
// start where the pictures expect them, and the song ends in digital silence
// after its last chord has rung out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/show_data.h"
#include "synth/interpreter.h"
#include "synth/sequencer.h"
#include "synth/synth.h"

namespace {

using namespace synth;

constexpr int kKickTrack = 5;
constexpr int kLeadTrack = 1;
constexpr uint32_t kRowsPerBar = kRowsPerPattern;

struct Figures {
    uint32_t frames = 0;
    uint32_t clamped = 0;  // samples the conversion had to clamp
    double peak = 0.0;
    double trackPeak[kTracks] = {};
    int firstNoteRow[kTracks];
    uint32_t lastNoteFrame = 0;  // last frame in which any track held a note
    uint32_t lastNonzeroFrame = 0;
    double sum[2] = {};
};

bool startsNote(int track, int row) {
    const SongTables& song = synth::synth.song;
    const uint8_t pattern = song.patternOrder[track * kOrderEntries + row / kRowsPerPattern];
    const uint8_t b = song.notePatterns[size_t(pattern) * kRowsPerPattern + row % kRowsPerPattern];
    return b >= 2 && b < 128;
}

Figures renderBuiltInSong() {
    synth::synth = Synth{};
    clearDelayPool();
    synth::synth.song = content::builtInSong();
    readPrograms();
    Figures f;
    std::fill(std::begin(f.firstNoteRow), std::end(f.firstNoteRow), -1);
    for (int row = 0; row < kRows; ++row) {
        for (int t = 0; t < kTracks; ++t) {
            if (f.firstNoteRow[t] < 0 && startsNote(t, row)) f.firstNoteRow[t] = row;
        }
        for (int s = 0; s < kSamplesPerRow; ++s) {
            uint8_t* out = songBuffer + size_t(f.frames) * kFrameBytes;
            renderFrame(row, s, out);
            bool noteHeld = false;
            for (int t = 0; t < kTracks; ++t) {
                const Block& b = synth::synth.blocks[t];
                noteHeld = noteHeld || b.note != 0;
                for (int c = 0; c < 2; ++c) {
                    f.trackPeak[t] = std::max({f.trackPeak[t], double(std::fabs(b.mainSend[c])),
                                               double(std::fabs(b.auxSend[c]))});
                }
            }
            if (noteHeld) f.lastNoteFrame = f.frames;
            const Block& master = synth::synth.blocks[kMasterBlock];
            for (int c = 0; c < 2; ++c) {
                const double v = master.mainSend[c];
                f.clamped += !(std::fabs(v) < 1.0);
                f.peak = std::max(f.peak, std::fabs(v));
                f.sum[c] += int16_t(out[2 * c] | out[2 * c + 1] << 8) / 32767.0;
            }
            if (out[0] | out[1] | out[2] | out[3]) f.lastNonzeroFrame = f.frames;
            ++f.frames;
        }
    }
    return f;
}

}  // namespace

TEST(BuiltInSong, PlaysItsSectionsInsideFullScaleAndEndsInSilence) {
    const Figures f = renderBuiltInSong();
    EXPECT_EQ(f.frames, 5951232u);  // 54 bars of 64 rows of 1722 samples

    // Inside full scale: nothing clamps and the song peaks below -1 dBFS.
    EXPECT_EQ(f.clamped, 0u);
    EXPECT_LT(f.peak, std::pow(10.0, -1.0 / 20.0));
    for (int c = 0; c < 2; ++c)
        EXPECT_LT(std::fabs(f.sum[c] / f.frames), 0.002) << "DC, channel " << c;

    // Every track plays and is heard (-40 dB on its sends at least).
    for (int t = 0; t < kTracks; ++t) {
        EXPECT_GE(f.firstNoteRow[t], 0) << "track " << t;
        EXPECT_GT(f.trackPeak[t], 0.01) << "track " << t;
    }
    // The pictures cut on the kick from bar 8; the lead enters at bar 20; the pads
    // open the song.
    EXPECT_EQ(f.firstNoteRow[kKickTrack], int(8 * kRowsPerBar));
    EXPECT_EQ(f.firstNoteRow[kLeadTrack], int(20 * kRowsPerBar));
    EXPECT_EQ(f.firstNoteRow[0], 0);

    // The last chord rings out for more than a second after the last note has
    // ended, then the output is exactly zero for the last half second and more.
    EXPECT_GT(f.lastNonzeroFrame, f.lastNoteFrame + kSampleRate);
    EXPECT_LT(f.lastNonzeroFrame, f.frames - kSampleRate / 2);
    EXPECT_GT(f.lastNoteFrame,
              uint32_t(52 * kRowsPerBar * kSamplesPerRow));  // the ending is played
    clearDelayPool();
}
