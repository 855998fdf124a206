#include "synth/sequencer.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "source/song_source.h"
#include "synth/units.h"
#include "synth_fixture.h"

namespace synth_test {

using namespace synth;

namespace {

// A song whose track 0 plays instrument `t0` with the given order; the other
// tracks play a plain tone to rests, the master sums the main sends.
std::string fixtureSong(const std::string& t0, const std::string& order0) {
    std::string text = "instrument t0\n" + t0 +
                       "end\n"
                       "instrument tone\n"
                       "  envelope attack=0 decay=0 sustain=128 release=0 gain=64\n"
                       "  pan position=32\n"
                       "  output main=128 aux=0\n"
                       "end\n"
                       "instrument mix\n"
                       "  accumulate sends=main\n"
                       "  output main=128 aux=0\n"
                       "end\n"
                       "track 0 t0\n";
    for (int t = 1; t < kTracks; ++t) text += "track " + std::to_string(t) + " tone\n";
    text += "master mix\n";
    text += "pattern rest\n";
    for (int i = 0; i < 64; ++i) text += " ===";
    text += "\nend\npattern held\n C-4";
    for (int i = 1; i < 64; ++i) text += " ...";
    text += "\nend\npattern hold\n";
    for (int i = 0; i < 64; ++i) text += " ...";
    text += "\nend\npattern note-release\n C-4 ===";
    for (int i = 2; i < 64; ++i) text += " ...";
    text += "\nend\norder 0 " + order0 + "\n";
    for (int t = 1; t < kTracks; ++t) text += "order " + std::to_string(t) + " rest*54\n";
    return text;
}

const char kTone[] =
    "  envelope attack=0 decay=0 sustain=128 release=0 gain=64\n"
    "  pan position=32\n"
    "  output main=128 aux=0\n";

class SequencerTest : public SynthTest {
  protected:
    void use(const std::string& text) {
        song = tool::compileSong(text, "fixture.rzs");
        synth::synth.song = song.tables();
        readPrograms();
    }
    tool::SongTablesData song;
};

// Note patterns as bytes: pattern n is rows[n], every other byte of a pattern a hold.
void setTables(tool::SongTablesData& song, std::initializer_list<std::vector<uint8_t>> patterns) {
    song.notePatterns.clear();
    for (const std::vector<uint8_t>& p : patterns) {
        std::vector<uint8_t> rows(kRowsPerPattern, kHoldByte);
        std::copy(p.begin(), p.end(), rows.begin());
        song.notePatterns.insert(song.notePatterns.end(), rows.begin(), rows.end());
    }
    song.patternOrder.assign(kOrderBytes, 0);
}

}  // namespace

TEST_F(SequencerTest, NoteBytesStartReleaseOrHold) {
    setTables(song, {{}, {50, 1, 0, 128, 200, 255, 60, 1}});
    song.patternOrder[0] = 1;  // track 0 plays pattern 1 first
    synth::synth.song = song.tables();
    Block& b = synth::synth.blocks[0];
    std::memset(b.words, 0x5A, sizeof b.words);
    b.releaseCount = 7;

    struct Step {
        int releaseCount, note;
        bool wordsCleared;
    } steps[] = {
        {0, 50, true},                                  // note 50: clears the block
        {0, 50, false},                                 // hold
        {1, 50, false},                                 // 0 releases
        {2, 50, false},                                 // 128..255 release too
        {3, 50, false}, {4, 50, false}, {0, 60, true},  // the next note clears the count
        {0, 60, false},                                 // hold after a note
    };
    for (int row = 0; row < 8; ++row) {
        if (row > 0) std::memset(b.words, 0x5A, sizeof b.words);
        fetchNote(0, row);
        EXPECT_EQ(b.releaseCount, steps[row].releaseCount) << "row " << row;
        EXPECT_EQ(b.note, steps[row].note) << "row " << row;
        EXPECT_EQ(b.words[0] == 0 && b.words[255] == 0, steps[row].wordsCleared) << "row " << row;
    }
}

TEST_F(SequencerTest, ReleaseOnASilentTrackOnlyCounts) {
    setTables(song, {{0, 1, 0, 40}});
    synth::synth.song = song.tables();
    const Block& b = synth::synth.blocks[3];
    fetchNote(3, 0);
    fetchNote(3, 1);  // a hold right after a release changes nothing
    fetchNote(3, 2);
    EXPECT_EQ(b.note, 0);
    EXPECT_EQ(b.releaseCount, 2);
    fetchNote(3, 3);
    EXPECT_EQ(b.note, 40);
    EXPECT_EQ(b.releaseCount, 0);
}

TEST_F(SequencerTest, PatternOrderIsTrackMajor) {
    // Row 130 of track 2 reads order entry 2 x 54 + 130 / 64 = 110, not 130 / 64 x 11 + 2.
    setTables(song, {{}, {}, {}, {1, 1, 70}, {1, 1, 80}});
    song.patternOrder[2 * kOrderEntries + 2] = 3;
    song.patternOrder[2 * kTracks + 2] = 4;
    synth::synth.song = song.tables();
    fetchNote(2, 130);
    EXPECT_EQ(synth::synth.blocks[2].note, 70);
}

TEST_F(SequencerTest, MissingPatternsChangeNothing) {
    setTables(song, {{50}});
    song.patternOrder[0] = 9;  // beyond the one pattern
    synth::synth.song = song.tables();
    fetchNote(0, 0);
    EXPECT_EQ(synth::synth.blocks[0].note, 0);
    EXPECT_EQ(synth::synth.blocks[0].releaseCount, 0);
}

// The compiler rejects streams that break the signal stack; the engine, given
// one anyway, ends that block's program at the unit that would break it and
// keeps the later blocks' parameters in step.
TEST_F(SequencerTest, ProgramsEndWhereTheStackWouldBreak) {
    const uint8_t e = kEnvelope, add = kStackop;
    std::vector<uint8_t> streams = {e, add, e, 0};     // the add finds one value
    for (int i = 0; i < 9; ++i) streams.push_back(e);  // the ninth push overflows
    streams.push_back(0);
    for (int b = 2; b < kBlocks; ++b) streams.push_back(0);
    std::vector<uint8_t> params = {0, 0, 128, 0, 128, 2, 0, 0, 128, 0, 128};
    for (int i = 0; i < 9; ++i) params.insert(params.end(), {0, 0, 128, 0, uint8_t(77 + i)});
    SongTables tables;
    tables.unitStreams = streams.data();
    tables.unitStreamsSize = streams.size();
    tables.parameters = params.data();
    tables.parametersSize = params.size();
    synth::synth.song = tables;

    const StreamWalk walk = readPrograms();
    EXPECT_EQ(walk.parameterBytes, params.size());
    EXPECT_EQ(synth::synth.programs[0].unitCount, 1);
    const BlockProgram& second = synth::synth.programs[1];
    ASSERT_EQ(second.unitCount, kStackSize);
    for (int k = 0; k < kStackSize; ++k) {
        EXPECT_EQ(second.units[k].stack, synth::synth.stack.values + k);
        EXPECT_EQ(second.units[k].raw[4], 77 + k);
    }
    for (int b = 0; b < kBlocks; ++b) {
        synth::synth.blocks[b].note = 60;
        runBlock(b);
    }
    EXPECT_EQ(synth::synth.blocks[1].words[8 * 7 + 1], 0x3F800000u);  // level 1.0
}

TEST_F(SequencerTest, ANoteSoundsOnTheFirstSampleOfItsRow) {
    use(fixtureSong(kTone, "held rest*53"));
    uint8_t frame[4];
    renderFrame(0, 0, frame);
    // Level 1 x gain 0.5, panned to 0.375 left and 0.125 right.
    EXPECT_EQ(int16_t(frame[0] | frame[1] << 8), 12288);
    EXPECT_EQ(int16_t(frame[2] | frame[3] << 8), 4096);
    EXPECT_EQ(synth::synth.blocks[1].note, 0);  // tracks starting on a release stay silent
}

TEST_F(SequencerTest, TrackFallsSilentWhenItsFirstEnvelopeFinishes) {
    // Release 0 falls by 1 a sample: the row after the release byte ends it at once.
    use(fixtureSong(kTone, "note-release rest*53"));
    uint8_t frame[4];
    renderFrame(0, 0, frame);
    EXPECT_EQ(synth::synth.blocks[0].note, 72);  // C-4
    renderFrame(1, 0, frame);
    EXPECT_EQ(synth::synth.blocks[0].note, 0);
    EXPECT_EQ(synth::synth.blocks[0].words[0], uint32_t(kStageFinished));
    EXPECT_EQ(frame[0] | frame[1] | frame[2] | frame[3], 0);
}

TEST_F(SequencerTest, ModulationReachesLaterUnitsAtOnceAndEarlierOnesNextSample) {
    // a feeds b's gain input, b feeds a's: b follows a in the same sample, a
    // sees b's value one sample late. The output pops b as left, a as right.
    use(
        fixtureSong("  a: envelope attack=0 decay=0 sustain=128 release=0 gain=32\n"
                    "     modulate amount=128 target=b.gain\n"
                    "  b: envelope attack=0 decay=0 sustain=128 release=0 gain=0\n"
                    "     modulate amount=128 target=a.gain\n"
                    "     output main=128 aux=0\n",
                    "held rest*53"));
    Block& b = synth::synth.blocks[0];
    b.note = 60;
    for (double expected : {0.25, 0.5, 0.75, 1.0}) {
        runBlock(0);
        EXPECT_EQ(b.mainSend[0], expected);
        EXPECT_EQ(b.mainSend[1], expected);
    }
}

TEST_F(SequencerTest, OutputConversionClampsScalesAndRoundsHalfToEven) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int16_t expected;
    } cases[] = {
        {0.5, 16384},    // 16383.5 rounds to even
        {-0.5, -16384},  // -16383.5 too
        {1.5, 32767},
        {-1.5, -32767},  // never -32768
        {1.0, 32767},
        {-1.0, -32767},
        {nan, 32767},
        {0.0, 0},
        {2.5 / 32767, 2},  // 2.5 rounds to 2
        {3.5 / 32767, 4},
        {std::numeric_limits<double>::infinity(), 32767},
        {-std::numeric_limits<double>::infinity(), -32767},
    };
    for (const Case& c : cases) EXPECT_EQ(pcmSample(c.value), c.expected) << c.value;
}

// Renders a whole song (a single held tone, so every frame is known) while a
// reader takes the frames as they are published; then checks that the render
// wrote exactly the song's bytes.
TEST_F(SequencerTest, RenderPublishesEveryFrameAndWritesNothingBeyond) {
    use(fixtureSong(kTone, "held hold*53"));
    constexpr size_t kGuard = 4096;
    std::vector<uint8_t> buffer(kSongBytes + kGuard, 0xA5);
    std::atomic<bool> readerOk{true};
    framesWritten.store(0);  // whatever an earlier render left
    std::thread reader([&] {
        uint32_t seen = 0;
        while (seen < kFrames) {
            const uint32_t published = framesWritten.load(std::memory_order_acquire);
            for (; seen < published; ++seen) {
                const uint8_t* f = buffer.data() + size_t(seen) * kFrameBytes;
                // left 12288 = 0x3000, right 4096 = 0x1000, little-endian
                if (f[0] != 0x00 || f[1] != 0x30 || f[2] != 0x00 || f[3] != 0x10) {
                    readerOk = false;
                    return;
                }
            }
            std::this_thread::yield();
        }
    });
    renderSong(buffer.data());
    reader.join();
    EXPECT_TRUE(readerOk);
    EXPECT_EQ(framesWritten.load(), kFrames);
    EXPECT_EQ(kSongBytes, 23804928u);
    const uint8_t* last = buffer.data() + kSongBytes - kFrameBytes;
    EXPECT_EQ(last[1], 0x30);
    for (size_t i = kSongBytes; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xA5) << i;
}

}  // namespace synth_test
