// riziviz-tool song build|check|dump|wav: the song source compiler, its checks,
// the decompiler, and the song rendered to a WAV file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "cli.h"
#include "content/show_data.h"
#include "files.h"
#include "progress.h"
#include "source/lexer.h"
#include "source/song_names.h"
#include "source/song_source.h"
#include "synth/sequencer.h"
#include "synth/synth.h"
#include "synth/unit_table.h"

namespace tool {

namespace {

// Ends with a colon because runSong, on --help, prints the printUnits list straight after it. A
// usage error gets this text alone.
const char kUsage[] =
    "usage: riziviz-tool song build SRC -o DIR    compile a song source into its five tables\n"
    "       riziviz-tool song check SRC           check a song source, write nothing\n"
    "       riziviz-tool song dump DIR [-o SRC]   write a song's tables back as source text\n"
    "       riziviz-tool song wav [--song DIR] -o FILE.wav [--mute 0,5,...]\n"
    "                                             render the song (built-in unless --song)\n"
    "                                             to 16-bit stereo 44100 Hz, muting tracks\n"
    "Errors name the source file and line. The language is described at the top of\n"
    "data/song.rzs. Units, parameters and the words modulate can target:\n";

// Completes the help from synth::kUnitTable, so its names and parameters follow that table.
// Counting starts at 1, so entry 0 is not listed.
void printUnits() {
    for (int op = 1; op < synth::kUnitKinds; ++op) {
        const synth::UnitInfo& u = synth::kUnitTable[op];
        // Sound-making units rest while their track is silent (note 0): envelopes and
        // oscillators push 0, filters and distortion leave the top value as it is.
        std::printf("\n  %s: %s%s\n", u.name, u.summary,
                    u.runsWhenSilent ? "" : "; rests in a silent track");
        for (int p = 0; p < u.paramCount; ++p) {
            // A parameter with null values prints its meaning alone. The string from valueList is
            // a temporary that lives until printf returns, so c_str() is valid here.
            std::printf("    %-11s %s%s\n", u.params[p].name, u.params[p].meaning,
                        u.params[p].values ? valueList(u.params[p]).c_str() : "");
        }
        // Entries of u.words can be null, so the label is printed only once a non-null one is
        // found.
        bool words = false;
        for (const char* w : u.words) words = words || w;
        if (words) std::printf("    words%s\n", wordList(u).c_str());
    }
}

// Silences the listed tracks: they play a rest pattern added for them.
void muteTracks(SongTablesData& song, const std::string& list) {
    // The new pattern's index equals the number already stored: with 12 patterns, 0 to 11, the
    // rest pattern becomes number 12. All muted tracks share it.
    const size_t rest = song.notePatterns.size() / synth::kRowsPerPattern;
    // An order entry is one byte, so 255 is the last index that can be named. A song that already
    // holds 256 patterns is refused.
    if (rest > 255) fail("--mute needs room for one more pattern");
    song.notePatterns.insert(song.notePatterns.end(), synth::kRowsPerPattern, synth::kReleaseByte);
    size_t start = 0;
    // The <= gives an empty last item after a trailing comma, which is then refused. For "0,5,"
    // the starts are 0, 2 and 4; 4 equals the size and the item is empty. An empty list fails the
    // same way.
    while (start <= list.size()) {
        // Without another comma, find returns npos; min turns that into the end of the list, and
        // the start computed from it ends the loop.
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        char* end = nullptr;
        const long track = std::strtol(item.c_str(), &end, 10);
        // *end catches trailing characters such as "5x". A number too large for long is clamped by
        // strtol and fails the range test.
        if (item.empty() || *end || track < 0 || track >= synth::kTracks)
            fail("--mute takes track numbers 0..10 separated by commas, not '" + list + "'");
        // Each track owns kOrderEntries consecutive bytes of the order table, so track 5 begins at
        // 5 * kOrderEntries. Naming a track twice writes the same bytes again.
        std::fill_n(song.patternOrder.begin() + track * synth::kOrderEntries, synth::kOrderEntries,
                    uint8_t(rest));
        start = comma + 1;
    }
}

// Appends the low byte first, as WAV headers require: 44100 (0xAC44) in four bytes becomes 44 AC
// 00 00. At most 4 bytes may be asked for, since a shift by 32 or more is undefined.
void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void writeWav(OutputFile& output, const uint8_t* pcm, uint32_t bytes) {
    std::vector<uint8_t> file;
    file.reserve(44 + size_t(bytes));
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own eight bytes of tag and length: 44 header bytes minus 8 is
    // 36, plus the samples.
    putLe(file, 36 + bytes, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(file, 16, 4);
    putLe(file, 1, 2);  // PCM
    putLe(file, synth::kChannels, 2);
    putLe(file, synth::kSampleRate, 4);
    // Bytes per second, then bytes per frame, then bits per sample. They must agree with the
    // channel count and rate above, or players run at the wrong speed.
    putLe(file, synth::kSampleRate * synth::kFrameBytes, 4);
    putLe(file, synth::kFrameBytes, 2);
    putLe(file, 16, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    putLe(file, bytes, 4);
    file.insert(file.end(), pcm, pcm + bytes);
    output.write(file.data(), file.size());
    // Without commit the destructor of OutputFile would delete the finished file.
    output.commit();
}

// Gathers the song into its own tables, applies the mutes, resets the global synth and renders
// into synth::songBuffer, which writeWav then stores.
int renderWav(const Args& args) {
    SongTablesData song;
    if (args.has("song")) {
        song = readSongDirectory(args.get("song"));
        // The engine trusts what it plays: check first.
        checkSong(decodeSong(song, args.get("song")), args.get("song"));
    } else {
        // The built-in tables are copied into vectors because muteTracks overwrites order entries
        // and appends a pattern.
        const synth::SongTables t = content::builtInSong();
        song.notePatterns.assign(t.notePatterns, t.notePatterns + t.notePatternsSize);
        song.patternOrder.assign(t.patternOrder, t.patternOrder + synth::kOrderBytes);
        song.unitStreams.assign(t.unitStreams, t.unitStreams + t.unitStreamsSize);
        song.parameters.assign(t.parameters, t.parameters + t.parametersSize);
        song.delayLengths.assign(t.delayLengths, t.delayLengths + t.delayLengthsSize);
    }
    if (args.has("mute")) muteTracks(song, args.get("mute"));
    // The place is checked before the song is rendered.
    OutputFile output(args.get("output"));

    // The fresh Synth replaces the whole state, song included, so the song is set after it. Its
    // tables are taken after muting, because adding a pattern can move the vector's storage. All
    // of this happens before the render thread starts.
    synth::synth = synth::Synth{};
    synth::clearDelayPool();
    synth::synth.song = song.tables();
    // The render entry runs on its own thread, as in the player; this one shows progress.
    std::thread render(synth::renderSong, static_cast<void*>(synth::songBuffer));
    Progress progress("rendering", synth::kFrames);
    for (;;) {
        const uint32_t done = synth::framesWritten.load(std::memory_order_acquire);
        progress.update(done);
        // Only the full frame count ends the loop; the 50 ms sleep bounds how late that is
        // noticed.
        if (done == synth::kFrames) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The count can reach kFrames before the thread has returned. The join comes before songBuffer
    // is read, and destroying an unjoined thread would terminate the program.
    render.join();
    progress.finish();
    writeWav(output, synth::songBuffer, synth::kSongBytes);
    return 0;
}

// Returns the first problem found, or "" when the command line can be run. runSong relies on this
// to index positional[0], and positional[1] for all actions but wav.
std::string problemOf(const Args& args) {
    const std::string action = args.positional.empty() ? "" : args.positional[0];
    if (action.empty()) return "missing the action: build, check, dump or wav";
    // wav takes its song from an option, so anything after the action is unexpected; the other
    // actions take one operand more.
    if (action == "wav")
        return args.has("output") ? unexpectedArgument(args, 1) : "missing -o FILE.wav";
    if (action != "build" && action != "check" && action != "dump")
        return "unknown action '" + action + "' (build, check, dump or wav)";
    if (args.positional.size() < 2)
        return "song " + action + " needs a " + (action == "dump" ? "DIR" : "SRC");
    if (const std::string extra = unexpectedArgument(args, 2); !extra.empty()) return extra;
    if (action == "build" && !args.has("output")) return "missing -o DIR";
    if (action == "check" && args.has("output")) return "song check writes nothing; drop -o";
    return "";
}

}  // namespace

int runSong(int argc, char** argv) {
    const Args args = parseArgs(argc, argv, 1, {"song", "mute"}, {"help"});
    if (args.flag("help")) {
        std::printf("%s", kUsage);
        printUnits();
        return 0;
    }
    // A negative status means the command line is usable and the run goes on.
    if (const int status = usageStatus(args, kUsage, problemOf(args)); status >= 0) return status;
    const std::string& action = args.positional[0];
    try {
        if (action == "wav") return renderWav(args);
        const std::string& input = args.positional[1];
        if (action == "build") {
            writeSongDirectory(compileSong(readSourceText(input), input), args.get("output"));
        } else if (action == "check") {
            checkSong(parseSong(readSourceText(input), input), input);
            std::printf("%s: ok\n", input.c_str());
        } else {
            const SongSource song = decodeSong(readSongDirectory(input), input);
            // A decoded song is checked before any text is written, so a song that fails leaves no
            // output. With no -o the name is empty and the text goes to standard output.
            checkSong(song, input);
            writeTextOutput(args.get("output"), writeSong(song));
        }
    } catch (const SourceError& e) {
        // Errors thrown while parsing, decoding or checking end up here with their message; fail
        // exits, so the return below is reached on success only.
        fail(e.what());
    }
    return 0;
}

}  // namespace tool
