/*
 * Checks the song compiler in both directions, from source text to the synthesizer's byte tables
 * and from those tables back to text. The starter song is compiled once per fixture test, handed
 * to the global synthesizer and read by readPrograms, so its expectations cover what the
 * interpreter decoded as well as the raw tables. The other tests work on the compiler and decoder
 * alone, mostly on small songs from fixtureSong with one thing changed, and look for a piece of
 * the error text. Their line numbers follow from the fixture's layout, so a line added or removed
 * there shifts the expectations here.
 */
#include "source/song_source.h"

#include <fstream>
#include <sstream>

#include "song_fixture.h"
#include "source/lexer.h"
#include "source/song_names.h"
#include "synth_fixture.h"

namespace synth_test {

using namespace synth;

namespace {

// A file that cannot be opened gives an empty string and no error here; the failure then shows up
// in whatever the caller does with the text.
std::string readSource(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The path is joined by literal concatenation, so the macro has to expand to a string literal.
const std::string kStarterPath = RIZIVIZ_SOURCE_DIR "/data/song.rzs";

// Compiles under the name f.rzs, which the expected messages start with, and returns the error
// text. An accepted source returns a marker that matches none of the expected messages, so a
// missing error fails the caller's search. Exceptions of other types pass through and fail the
// test.
std::string errorOf(const std::string& text) {
    try {
        tool::compileSong(text, "f.rzs");
    } catch (const tool::SourceError& e) {
        return e.what();
    }
    return "(accepted)";
}

// Keeps the compiled song as a member so that the vectors behind the synthesizer's tables live as
// long as the test. The base class's TearDown replaces the synthesizer before the members are
// destroyed.
class StarterSongTest : public SynthTest {
  protected:
    void SetUp() override {
        // The reset has to come first: it assigns a new Synth and would wipe the tables set below.
        SynthTest::SetUp();
        song = tool::compileSong(readSource(kStarterPath), kStarterPath);
        synth::synth.song = song.tables();
        // Needs the tables in place, and fills the programs that unit() and the tests read. The
        // returned walk holds the totals of bytes and units passed over.
        walk = readPrograms();
    }
    // Unit k of block b as the interpreter read it: opcode and parameter bytes.
    std::vector<int> unit(int b, int k) const {
        // Parameters are compared as the raw bytes of the stream, before any scaling, and their
        // number comes from the unit table. For example unit(5, 1), a modulate with two
        // parameters, gives {kModulate, 84, 2}.
        const UnitStep& u = synth::synth.programs[b].units[k];
        std::vector<int> bytes{u.opcode};
        for (int i = 0; i < unitInfo(u.opcode)->paramCount; ++i) bytes.push_back(u.raw[i]);
        return bytes;
    }
    tool::SongTablesData song;
    StreamWalk walk{};
};

}  // namespace

// The opcode bytes exceed the units by 12: each of the 12 blocks, 11 tracks and the master, ends
// its stream with a zero byte, so 190 + 12 = 202.
TEST_F(StarterSongTest, StreamsWalkTo202OpcodeAnd646ParameterBytes) {
    EXPECT_EQ(walk.opcodeBytes, 202u);
    EXPECT_EQ(walk.parameterBytes, 646u);
    EXPECT_EQ(walk.units, 190u);
    // The table sizes must equal the walk's totals; a larger table would mean bytes that the
    // interpreter never reached.
    EXPECT_EQ(song.unitStreams.size(), 202u);
    EXPECT_EQ(song.parameters.size(), 646u);
}

TEST_F(StarterSongTest, BlocksHoldTheShowsInstruments) {
    const std::vector<std::string> pad = {
        "envelope", "modulate", "oscillator", "oscillator", "oscillator", "modulate", "modulate",
        "stackop",  "stackop",  "stackop",    "filter",     "filter",     "distort",  "pan",
        "delay",    "stackop",  "delay",      "stackop",    "output"};
    const std::vector<std::string> lead = {
        "envelope",   "oscillator", "modulate", "modulate", "modulate", "stackop", "oscillator",
        "oscillator", "oscillator", "stackop",  "stackop",  "filter",   "filter",  "stackop",
        "pan",        "delay",      "stackop",  "delay",    "stackop",  "output"};
    const std::vector<std::string> hat = {"envelope",   "modulate", "distort", "oscillator",
                                          "distort",    "modulate", "stackop", "oscillator",
                                          "oscillator", "stackop",  "filter",  "filter",
                                          "stackop",    "delay",    "pan",     "output"};
    const std::vector<std::string> kick = {"envelope", "modulate", "envelope",   "distort",
                                           "modulate", "stackop",  "oscillator", "stackop",
                                           "pan",      "output"};
    const std::vector<std::string> arp = {
        "envelope",   "modulate",   "envelope",   "modulate", "modulate", "stackop",
        "oscillator", "oscillator", "oscillator", "filter",   "stackop",  "stackop",
        "stackop",    "filter",     "pan",        "delay",    "delay",    "output"};
    const std::vector<std::string> wind = {"envelope", "modulate", "oscillator", "stackop",
                                           "filter",   "pan",      "delay",      "output"};
    const std::vector<std::string> mix = {"accumulate", "delay",      "stackop", "delay",
                                          "stackop",    "accumulate", "stackop", "output"};
    // Blocks that share a unit list can still differ in their parameters, which are not compared
    // here. The last entry is the master.
    const std::vector<std::string>* blocks[kBlocks] = {&pad, &lead, &hat, &pad,  &pad, &kick,
                                                       &pad, &arp,  &arp, &wind, &hat, &mix};
    int lines = 0;
    for (int b = 0; b < kBlocks; ++b) {
        const BlockProgram& p = synth::synth.programs[b];
        // Stops the test on a wrong count, since the loop below indexes the expected list by the
        // program's unit number.
        ASSERT_EQ(p.unitCount, int(blocks[b]->size())) << "block " << b;
        for (int k = 0; k < p.unitCount; ++k) {
            EXPECT_EQ(unitInfo(p.units[k].opcode)->name, (*blocks[b])[size_t(k)])
                << "block " << b << " unit " << k;
            // Byte 7 is the delay's line count, its last parameter. The master's two delays give 8
            // + 8 of the 61 lines; the rest belong to tracks.
            if (p.units[k].opcode == kDelay) lines += p.units[k].raw[7];
        }
    }
    EXPECT_EQ(lines, 61);
    // The noise oscillators of the unit table's notes.
    EXPECT_EQ(synth::synth.programs[2].units[3].raw[6], kWaveNoise);
    EXPECT_EQ(synth::synth.programs[7].units[8].raw[6], kWaveNoise);
    EXPECT_EQ(synth::synth.programs[9].units[2].raw[6], kWaveNoise);
    // The wave byte combines a waveform with the LFO bit, so this tests the bit alone and leaves
    // the waveform open. The comparisons above are exact, so those noise oscillators must not have
    // the LFO bit.
    EXPECT_EQ(synth::synth.programs[1].units[1].raw[6] & kWaveLfo, kWaveLfo);
}

TEST_F(StarterSongTest, Track0Track5AndMasterBytes) {
    // Track 0 comes first in the stream, so its bytes are a prefix: 19 opcodes in the order of the
    // pad list, then the zero that ends the block.
    const std::vector<uint8_t> track0 = {1, 7, 2, 2, 2, 7, 7, 6, 6, 6,
                                         3, 3, 4, 8, 5, 6, 5, 6, 9, 0};
    EXPECT_EQ(std::vector<uint8_t>(song.unitStreams.begin(), song.unitStreams.begin() + 20),
              track0);
    // Envelope gain 40: the pads sit under the drums and the lead.
    const std::vector<uint8_t> params0 = {72,  96, 96,  88,  40, 64, 2,   64, 60, 32, 80,  64, 128,
                                          4,   64, 72,  32,  96, 64, 128, 2,  32, 64, 0,   64, 90,
                                          128, 17, 68,  18,  61, 26, 1,   2,  3,  26, 128, 8,  64,
                                          64,  1,  66,  128, 64, 96, 128, 96, 64, 0,  0,   16, 1,
                                          5,   96, 128, 64,  64, 0,  0,   17, 1,  5,  0,   32};
    // Track 0 uses exactly 64 parameter bytes: 5 for the envelope, 3 x 7 for the oscillators, 2 x
    // 8 for the delays and 22 for the other units. They lie in unit order with no separators, so
    // one byte too many or too few would shift all that follow.
    EXPECT_EQ(std::vector<uint8_t>(song.parameters.begin(), song.parameters.begin() + 64), params0);

    // A modulate's amount is centred on 64 and its target counts 8 words per unit. {80, 49} adds
    // (80 - 64) / 64 = 0.25 of the signal to word 49 = 6 x 8 + 1, the transpose input of the
    // oscillator at unit 6. {84, 2} sends 0.3125 of the first envelope's output back to its own
    // gain input, word 2 of unit 0.
    const std::vector<std::vector<int>> track5 = {{kEnvelope, 0, 64, 96, 64, 60},
                                                  // Feedback amount 84 instead of 128: at 128 the
                                                  // loop gain reaches 1 and the kick climbs to ~27x
                                                  // full scale on every hit.
                                                  {kModulate, 84, 2},
                                                  {kEnvelope, 0, 70, 0, 0, 128},
                                                  {kDistort, 32, 128},
                                                  {kModulate, 80, 49},
                                                  {kStackop, 1},
                                                  // Phase 32: a hit starts on the
                                                  // triangle's zero crossing, no click.
                                                  {kOscillator, 46, 64, 32, 64, 64, 128, 2},
                                                  {kStackop, 3},
                                                  {kPan, 64},
                                                  {kOutput, 128, 0}};
    for (size_t k = 0; k < track5.size(); ++k) EXPECT_EQ(unit(5, int(k)), track5[k]) << k;

    const std::vector<std::vector<int>> master = {
        {kAccumulate, 8}, {kDelay, 40, 128, 40, 64, 0, 0, 0, 8},
        {kStackop, 5},    {kDelay, 40, 128, 40, 64, 0, 0, 8, 8},
        {kStackop, 5},    {kAccumulate, 0},
        {kStackop, 8},    {kOutput, 128, 0}};
    for (size_t k = 0; k < master.size(); ++k)
        EXPECT_EQ(unit(kMasterBlock, int(k)), master[k]) << k;
}

TEST_F(StarterSongTest, DelayTablePatternsAndOrder) {
    const uint16_t lengths[] = {1116, 1188, 1276, 1356, 1422, 1492, 1556,  1618,  1140, 1212,
                                1300, 1380, 1446, 1516, 1580, 1642, 13781, 27562, 18375};
    // The table is held as bytes, two per length, so its size equals the array's size in bytes: 19
    // x 2 = 38. The first 16 lengths serve the master's two delays; track 0's delays use entries
    // 16 and 17.
    ASSERT_EQ(song.delayLengths.size(), sizeof lengths);
    for (size_t i = 0; i < 19; ++i) EXPECT_EQ(synth::synth.song.delayLength(i), lengths[i]) << i;
    // Guards the loop below, which reads the 64 rows of pattern 0.
    ASSERT_GE(song.notePatterns.size(), 64u);
    for (int row = 0; row < 64; ++row) EXPECT_EQ(song.notePatterns[size_t(row)], kReleaseByte);
    EXPECT_EQ(song.patternOrder.size(), size_t(kTracks * kOrderEntries));
    // A pattern is 64 bytes, one per row. The order stores pattern numbers from 0, so an entry
    // equal to the count would already be out of range.
    const size_t patterns = song.notePatterns.size() / 64;
    for (uint8_t p : song.patternOrder) EXPECT_LT(p, patterns);
}

// In the rare song the label o stands on unit 3, so target o.3 is word 3 x 8 + 3 = 27.
TEST(SongSource, DumpThenBuildGivesTheSameBytes) {
    // The starter song, and a song with the rarer spellings: other release
    // bytes, low notes, targets of unnamed words and of later units.
    const std::string rare = fixtureSong(
        "  envelope attack=0 decay=0 sustain=128 release=0 gain=64\n"
        "  modulate amount=3 target=o.3\n"
        "  modulate amount=200 target=f.coefficient\n"
        "  o: oscillator transpose=1 detune=255 phase=0 color=0 drive=127 gain=9 wave=noise+lfo\n"
        "  f: filter cutoff=0 damping=255 mode=low+high+band+peak\n"
        "  stackop op=multiply-keep\n"
        "  stackop op=drop\n"
        "  pan position=64\n"
        "  output main=128 aux=0\n");
    // Six cells take the place of six, so the pattern keeps its 64 rows. The new cells stand for
    // the bytes 128, 2, 25, 127, 1 and 255, which include both ends of the release bytes and the
    // lowest and highest bytes written as notes.
    std::string withCells = rare;
    const std::string six = " === === === === === ===";
    withCells.replace(withCells.find(six), six.size(), " =80 $02 C#0 G-8 ... =FF");
    for (const std::string& text : {readSource(kStarterPath), withCells}) {
        const tool::SongTablesData built = tool::compileSong(text, "a.rzs");
        // Goes from tables to a decoded song to text, and the next line compiles that text. The
        // bytes are compared and not the text, so the writer may use other labels or spacing than
        // the source.
        const std::string dumped = tool::writeSong(tool::decodeSong(built, "a"));
        const tool::SongTablesData rebuilt = tool::compileSong(dumped, "b.rzs");
        EXPECT_EQ(rebuilt.notePatterns, built.notePatterns);
        EXPECT_EQ(rebuilt.patternOrder, built.patternOrder);
        EXPECT_EQ(rebuilt.unitStreams, built.unitStreams);
        EXPECT_EQ(rebuilt.parameters, built.parameters);
        EXPECT_EQ(rebuilt.delayLengths, built.delayLengths);
    }
}

// A note's byte is 12 x (octave + 2) + semitone: A-4 gives 12 x 6 + 9 = 81, and G-8 gives 127. G#8
// would be 128, where the release bytes written with = begin. The $ form covers 2 to 23, between
// the 1 of "..." and the 24 of C-0. A result of -1 means the cell is rejected.
TEST(SongSource, NoteCells) {
    struct Case {
        const char* cell;
        int byte;
    } cases[] = {{"A-4", 81}, {"C-0", 24},  {"C#4", 73},  {"G-8", 127}, {"G#8", -1}, {"...", 1},
                 {"===", 0},  {"=80", 128}, {"=ff", 255}, {"=7F", -1},  {"$02", 2},  {"$17", 23},
                 {"$18", -1}, {"$01", -1},  {"E#4", -1},  {"H-4", -1},  {"C-44", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(tool::parseCell(c.cell), c.byte) << c.cell;
        // Rejected cells have no byte to name. Cells starting with = are left out because a byte
        // can have several spellings, such as =ff and =FF, and cellName can return just one.
        if (c.byte >= 0 && c.cell[0] != '=') {
            EXPECT_EQ(tool::cellName(uint8_t(c.byte)), c.cell);
        }
    }
}

TEST(SongSource, CompilerRejectsWhatTheEngineCannotPlay) {
    struct Case {
        std::string body;      // the track instrument; its first unit is on line 3
        std::string expected;  // "line: part of the message"
    } cases[] = {
        {"  boom x=1\n", "3: unknown unit 'boom'"},
        {"  pan position=64\n  output main=1 aux=1\n",
         "3: track 0: a track's first unit must be an envelope"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n  stackop op=add\n",
         "4: track 0, stackop: needs 2 values on the signal stack, finds 1"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n  output main=1 aux=1\n",
         "4: track 0, output: needs 2 values"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n" + std::string(kTone),
         "6: track 0: the stream leaves 1 values"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n" +
             [] {
                 std::string s;
                 for (int i = 0; i < 8; ++i) s += "  stackop op=duplicate\n";
                 return s;
             }(),
         "11: track 0, stackop: more than 8 values on the signal stack"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n  stackop op=9\n",
         "4: track 0, stackop: op 9 is not one of"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n  stackop op=0\n",
         "4: track 0, stackop: op 0 is not one of"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n  accumulate sends=4\n",
         "4: track 0, accumulate: sends 4 is not one of"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n"
         "  oscillator transpose=0 detune=0 phase=0 color=0 drive=64 gain=0 wave=sine+pulse\n",
         "4: track 0, oscillator: wave 5 must be one waveform"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n"
         "  oscillator transpose=0 detune=0 phase=0 color=0 drive=64 gain=0 wave=lfo\n",
         "4: track 0, oscillator: wave 16 must be one waveform"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n"
         "  oscillator transpose=0 detune=0 phase=0 color=0 drive=64 gain=0 wave=33\n",
         "4: track 0, oscillator: wave 33 must be one waveform"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n"
         "  oscillator transpose=0 detune=0 phase=0 color=0 drive=128 gain=0 wave=sine\n",
         "4: track 0, oscillator: drive 128 is 1.0 or more"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n  distort drive=200 hold=0\n",
         "4: track 0, distort: drive 200 is 1.0 or more"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n  filter cutoff=0 damping=0 "
         "mode=0\n",
         "4: track 0, filter: mode 0 must be bits of"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n  filter cutoff=0 damping=0 "
         "mode=16\n",
         "4: track 0, filter: mode 16 must be bits of"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n"
         "  delay input=0 dry=0 feedback=0 damping=0 lfo-rate=0 lfo-depth=0 first-line=2 lines=1\n",
         "4: track 0, delay: first-line 2 is beyond the delay length table (2 entries)"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n"
         "  delay input=0 dry=0 feedback=0 damping=0 lfo-rate=0 lfo-depth=0 first-line=1 lines=2\n",
         "4: track 0, delay: lines 1..2 run beyond the delay length table"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n"
         "  delay input=0 dry=0 feedback=0 damping=0 lfo-rate=0 lfo-depth=0 first-line=0 lines=0\n",
         "4: track 0, delay: lines must be at least 1"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n  modulate amount=0 target=16\n",
         "4: track 0, modulate: target 16 is a word of unit 2, beyond the block's 2 units"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n  modulate amount=0 "
         "target=x.gain\n",
         "4: no unit is labelled 'x'"},
        {"  e: envelope attack=0 decay=0 sustain=0 release=0 gain=0\n  modulate amount=0 "
         "target=e.cutoff\n",
         "4: envelope has no word 'cutoff'"},
        {"  envelope attack=0 decay=0 sustain=0 release=0\n", "3: envelope needs gain="},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=256\n",
         "3: gain 256 is outside 0..255"},
        {"  envelope attack=0 decay=0 sustain=0 release=0 gain=0 speed=3\n",
         "3: envelope has no parameter 'speed'"},
        {[] {
             std::string s = "  envelope attack=0 decay=0 sustain=0 release=0 gain=0\n";
             for (int i = 0; i < 32; ++i) s += "  stackop op=duplicate\n  stackop op=drop\n";
             return s;
         }(),
         "35: track 0: more than 32 units"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(fixtureSong(c.body));
        // Searching with the file name in front ties the expected line number to the start of the
        // location; a bare "4:" could also match the end of "14:".
        EXPECT_NE(error.find("f.rzs:" + c.expected), std::string::npos)
            << "expected f.rzs:" << c.expected << "\n     got " << error;
    }
}

TEST(SongSource, CompilerRejectsBadPatternsOrderAndDelays) {
    const std::string good = fixtureSong(kTone);
    // Changes the first occurrence in a fresh copy, so the cases do not build on each other. The
    // text to replace must occur in the song: replace throws std::out_of_range when find returns
    // npos.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // A missing track has no line to point at, so the last case expects the file name followed
    // directly by the message.
    struct Case {
        std::string text, expected;
    } cases[] = {
        {with("order 3 rest*54", "order 3 rest*53"), "29: track 3 has 53 order entries, not 54"},
        {with("order 3 rest*54", "order 3 rest*54 rest"), "29: track 3 has 55 order entries"},
        {with("order 3 rest*54", "order 3 rest*53 drums"), "29: no pattern 'drums'"},
        {with(" === ===", " === H-4"), "24: 'H-4' is not a cell"},
        {with(" === ===", " ==="), "23: pattern 'rest' has 63 rows, not 64"},
        {with("delays 100 200", "delays 100 0"), "1: a delay length must be 1..65535"},
        {with("track 4 t", "track 4 s"), "15: no instrument 's'"},
        {with("track 4 t\n", ""), "f.rzs: track 4 has no instrument"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(c.text);
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "expected " << c.expected << "\n     got " << error;
    }
}

TEST(SongSource, CompilerCountsDelayLinesOverAllBlocks) {
    // Two units of 255 lines each pass the table but not the 467 lines of the pool.
    std::string delays = "delays";
    for (int i = 0; i < 255; ++i) delays += " 10";
    std::string text =
        fixtureSong(std::string(kTone).insert(std::string(kTone).find("  output"),
                                              "  delay input=0 dry=0 feedback=0 damping=0 "
                                              "lfo-rate=0 lfo-depth=0 first-line=0 lines=255\n"));
    text.replace(0, text.find('\n'), delays);
    EXPECT_NE(errorOf(text).find(
                  "f.rzs:5: track 1, delay: the delay units use 510 lines, more than the 467"),
              std::string::npos)
        << errorOf(text);
}

TEST(SongSource, DecoderRejectsBrokenTables) {
    const tool::SongTablesData good = tool::compileSong(fixtureSong(kTone), "f.rzs");
    struct Case {
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*change)(tool::SongTablesData&);
        const char* expected;
    } cases[] = {
        {[](tool::SongTablesData& t) { t.unitStreams[1] = 11; },
         "unit stream byte 1: opcode 11 is not a unit"},
        {[](tool::SongTablesData& t) { t.patternOrder[5] = 1; },
         "track 0 plays pattern 1, beyond the 1 patterns"},
        {[](tool::SongTablesData& t) { t.parameters.pop_back(); },
         "the parameter stream ends inside a output"},
        {[](tool::SongTablesData& t) { t.unitStreams.push_back(0); },
         "1 bytes follow the 12 unit streams"},
        {[](tool::SongTablesData& t) { t.notePatterns.pop_back(); },
         "the note-pattern table is not a whole number of 64-byte patterns"},
    };
    for (const Case& c : cases) {
        // Works on a copy, so that each case has a single fault.
        tool::SongTablesData t = good;
        c.change(t);
        std::string error = "(accepted)";
        try {
            // Both calls are inside the try because either may find the fault; the cases do not
            // say which. The tables carry no source lines, so the messages start with the given
            // name alone.
            tool::checkSong(tool::decodeSong(t, "dir"), "dir");
        } catch (const tool::SourceError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(std::string("dir: ") + c.expected), std::string::npos)
            << "expected " << c.expected << "\n     got " << error;
    }
}

}  // namespace synth_test
