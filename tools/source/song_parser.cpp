// Song source text to SongSource.
#include <map>

#include "source/lexer.h"
#include "source/song_names.h"
#include "source/song_source.h"
#include "synth/unit_table.h"

namespace tool {

namespace {

// Splits the text into lines of blank-separated words. '#' starts a comment only
// at the start of a word, so that sharps in note names (C#4) stay words.
std::vector<SourceLine> splitLines(const std::string& text, const std::string& file) {
    std::vector<SourceLine> lines;
    int number = 0;
    size_t start = 0;
    // A text that ends in a newline yields one more, empty line here, which is dropped below.
    // Blank lines still count, so the numbers match the source.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++number;
        SourceLine line{number, {}};
        size_t i = start;
        while (i < end) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            if (c == '#') break;
            if (c < 0x21 || c > 0x7e)
                sourceError(file, number, "unexpected character (code " + std::to_string(c) + ")");
            size_t j = i;
            while (j < end && text[j] != ' ' && text[j] != '\t' && text[j] != '\r') ++j;
            Token t{Token::kWord, text.substr(i, j - i), 0};
            // Nine digits keep stoll in range; a longer run stays a word, which LineReader::number
            // refuses. A sign makes a word too. A name made of up to nine digits becomes a number,
            // so word() will not accept it as a pattern or instrument name.
            if (t.text.size() <= 9 && t.text.find_first_not_of("0123456789") == std::string::npos) {
                t.kind = Token::kNumber;
                t.value = std::stoll(t.text);
            }
            line.tokens.push_back(std::move(t));
            i = j;
        }
        if (!line.tokens.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// A target given as LABEL.WORD, kept until the instrument's end because the label may stand
// further down. The unit is held by index, since the vector of units may move as it grows.
struct PendingTarget {
    size_t unit;
    std::string text;
    int line;
};

// The line serves the message about a second definition; the units are copied into each block that
// plays the instrument.
struct Instrument {
    int line = 0;
    std::vector<SourceUnit> units;
};

// Serves two kinds of statement: an order with its pattern entries, and a track or master
// assignment, whose only entry is the instrument name.
struct OrderLine {
    int line;
    int track;
    std::vector<std::string> entries;
};

// Reads the statements in one pass, storing definitions in maps and uses in lists, and matches the
// two after the last line. Tracks and orders may therefore stand before the instruments and
// patterns they name. song_ and the maps fill up as it goes, so one Parser reads one song.
class Parser {
  public:
    Parser(const std::string& file) : file_(file) {}

    // Each branch moves i on: statements of one line by 1, instruments and patterns to the line
    // after their 'end'.
    SongSource parse(const std::vector<SourceLine>& lines) {
        size_t i = 0;
        while (i < lines.size()) {
            LineReader r(lines[i], file_);
            const std::string keyword = r.word("a statement");
            if (keyword == "delays") {
                // Several delays statements extend the same table; only the first one's line is
                // kept for messages. The do loop makes a statement without a number fail.
                if (!song_.delaysLine) song_.delaysLine = r.line();
                do song_.delayLengths.push_back(uint16_t(r.number("delay length", 0, 65535)));
                while (!r.done());
                ++i;
            } else if (keyword == "instrument") {
                i = parseInstrument(lines, i, r);
            } else if (keyword == "pattern") {
                i = parsePattern(lines, i, r);
            } else if (keyword == "track" || keyword == "master") {
                const int block = keyword == "master"
                                      ? synth::kMasterBlock
                                      : int(r.number("track number", 0, synth::kTracks - 1));
                const std::string name = r.word("an instrument name");
                r.expectEnd();
                // Holds the line of the block's assignment, and 0 means none, which works because
                // lines count from 1.
                if (assigned_[block])
                    r.error(blockName(block) + " already plays an instrument (line " +
                            std::to_string(assigned_[block]) + ")");
                assigned_[block] = r.line();
                assignments_.push_back({r.line(), block, {name}});
                ++i;
            } else if (keyword == "order") {
                // Entries are only collected here. resolveOrders joins several order lines of a
                // track, and checkSong tests the total length.
                OrderLine order{r.line(), int(r.number("track number", 0, synth::kTracks - 1)), {}};
                while (!r.done()) order.entries.push_back(r.word("a pattern name"));
                orders_.push_back(std::move(order));
                ++i;
            } else {
                r.error("unknown statement '" + keyword +
                        "' (delays, instrument, track, master, pattern, order)");
            }
        }
        resolveAssignments();
        resolveOrders();
        return song_;
    }

  private:
    static std::string blockName(int block) {
        return block == synth::kMasterBlock ? "the master" : "track " + std::to_string(block);
    }

    // Takes the index of the head line and returns the one after 'end'. The labels are local, so
    // two instruments may use the same label.
    size_t parseInstrument(const std::vector<SourceLine>& lines, size_t i, LineReader& head) {
        const std::string name = head.word("an instrument name");
        head.expectEnd();
        if (instruments_.count(name))
            head.error("instrument '" + name + "' is defined twice (line " +
                       std::to_string(instruments_[name].line) + ")");
        Instrument instrument;
        instrument.line = head.line();
        std::map<std::string, size_t> labels;
        std::vector<PendingTarget> targets;
        for (++i;; ++i) {
            // No line is left to point at, so the message names the line where the instrument
            // starts.
            if (i >= lines.size())
                sourceError(file_, instrument.line, "instrument '" + name + "' has no 'end'");
            LineReader r(lines[i], file_);
            std::string word = r.word("a unit");
            if (word == "end") {
                r.expectEnd();
                break;
            }
            // The tokens are never empty, so back() is valid. A label stands on the same line as
            // its unit and stores the index that unit is about to get: after two units it is 2.
            if (word.back() == ':') {
                const std::string label = word.substr(0, word.size() - 1);
                if (label.empty()) r.error("empty label");
                if (labels.count(label)) r.error("label '" + label + "' is used twice");
                labels[label] = instrument.units.size();
                word = r.word("a unit");
            }
            instrument.units.push_back(parseUnit(r, word, instrument.units.size(), targets));
        }
        // The result goes to parameter 1 whatever the unit, so a unit's target has to be its
        // second parameter in the catalogue.
        for (const PendingTarget& t : targets)
            instrument.units[t.unit].bytes[1] = resolveTarget(t, labels, instrument.units);
        instruments_[name] = std::move(instrument);
        return i + 1;
    }

    // Takes NAME=VALUE pairs in any order and stores each at the parameter's place in the
    // catalogue. There are no defaults: a parameter that is missing or given twice is an error.
    SourceUnit parseUnit(LineReader& r, const std::string& name, size_t index,
                         std::vector<PendingTarget>& targets) {
        SourceUnit unit;
        unit.line = r.line();
        const synth::UnitInfo* info = nullptr;
        for (int op = 1; op < synth::kUnitKinds; ++op)
            if (name == synth::kUnitTable[op].name) info = &synth::kUnitTable[op];
        if (!info) r.error("unknown unit '" + name + "'" + unitNameList());
        // The opcode is the row's index in kUnitTable; the search above starts at row 1, so 0 is
        // never produced.
        unit.opcode = uint8_t(info - synth::kUnitTable);
        bool given[synth::kRegisters] = {};
        while (!r.done()) {
            const std::string token = r.word("a parameter");
            const size_t eq = token.find('=');
            // Both sides must be non-empty, so "=5" and "level=" fail. The first '=' splits the
            // token.
            if (eq == std::string::npos || eq == 0 || eq + 1 == token.size())
                r.error("expected NAME=VALUE, found '" + token + "'");
            const std::string param = token.substr(0, eq), value = token.substr(eq + 1);
            int p = -1;
            for (int k = 0; k < info->paramCount; ++k)
                if (param == info->params[k].name) p = k;
            if (p < 0) r.error(name + " has no parameter '" + param + "'" + paramList(*info));
            if (given[p]) r.error("parameter '" + param + "' is given twice");
            // Set before a target is put off, so that a pending one counts as given in the check
            // at the end.
            given[p] = true;
            const synth::ParamInfo& pi = info->params[p];
            if (pi.kind == synth::ParamKind::kTarget && !isByte(value)) {
                targets.push_back({index, value, r.line()});
                continue;  // resolved once every label of the instrument is known
            }
            unit.bytes[p] = parseValue(r, pi, value);
        }
        for (int p = 0; p < info->paramCount; ++p)
            if (!given[p]) r.error(name + " needs " + info->params[p].name + "=");
        return unit;
    }

    // Three digits at most keep stoi and stol in range, but this lets 256..999 through: parseValue
    // refuses those itself, while a repeat count in an order may be that large.
    static bool isByte(const std::string& s) {
        return !s.empty() && s.size() <= 3 &&
               s.find_first_not_of("0123456789") == std::string::npos;
    }

    // A number is stored as it stands, whatever the parameter's kind; the rules for each kind are
    // left to checkSong.
    uint8_t parseValue(LineReader& r, const synth::ParamInfo& pi, const std::string& value) {
        if (isByte(value)) {
            const int v = std::stoi(value);
            if (v > 255) r.error(std::string(pi.name) + " " + value + " is outside 0..255");
            return uint8_t(v);
        }
        if (!pi.values)
            r.error(std::string(pi.name) + " needs a number 0..255, not '" + value + "'");
        const bool bits = pi.kind == synth::ParamKind::kFlags || pi.kind == synth::ParamKind::kMode;
        int total = 0;
        size_t start = 0;
        for (int parts = 0;; ++parts) {
            const size_t plus = value.find('+', start);
            // On the last part plus is npos, and substr cuts the huge length down to what is left.
            // "sine+lfo" gives "sine" from 0 with plus at 4, then "lfo" from 5.
            const std::string part = value.substr(start, plus - start);
            const synth::NamedValue* found = nullptr;
            for (const synth::NamedValue* v = pi.values; v->name; ++v)
                if (part == v->name) found = v;
            if (!found)
                r.error("unknown " + std::string(pi.name) + " '" + part + "'" + valueList(pi));
            // Only flags and modes are made of bits; for another kind, joining two values would
            // give the number of some other choice.
            if (parts > 0 && !bits) r.error(std::string(pi.name) + " takes one name");
            // Compares bits, not names, so two different names that share a bit are refused as
            // well.
            if (total & found->value) r.error(std::string(pi.name) + " names '" + part + "' twice");
            total |= found->value;
            if (plus == std::string::npos) break;
            start = plus + 1;
        }
        return uint8_t(total);
    }

    // Turns LABEL.WORD into a word number within the block, the form checkUnit divides again. With
    // eight words to a unit, word 5 of unit 3 is 3 * 8 + 5 = 29.
    uint8_t resolveTarget(const PendingTarget& t, const std::map<std::string, size_t>& labels,
                          const std::vector<SourceUnit>& units) {
        const size_t dot = t.text.find('.');
        if (dot == std::string::npos)
            sourceError(file_, t.line,
                        "target needs LABEL.WORD or a word number 0..255, not '" + t.text + "'");
        const std::string label = t.text.substr(0, dot), word = t.text.substr(dot + 1);
        const auto it = labels.find(label);
        if (it == labels.end())
            sourceError(file_, t.line, "no unit is labelled '" + label + "' in this instrument");
        const synth::UnitInfo& target = *synth::unitInfo(units[it->second].opcode);
        int w = -1;
        // A digit also reaches words that have no name in the catalogue. The names are tried
        // afterwards, so a matching name would win over the digit.
        if (word.size() == 1 && word[0] >= '0' && word[0] <= '7') w = word[0] - '0';
        for (int k = 0; k < synth::kWordsPerUnit; ++k)
            if (target.words[k] && word == target.words[k]) w = k;
        if (w < 0)
            sourceError(
                file_, t.line,
                std::string(target.name) + " has no word '" + word + "'" + wordList(target));
        return uint8_t(it->second * synth::kWordsPerUnit + size_t(w));
    }

    // Cells fill the rows in reading order, and line breaks between them mean nothing: 64 cells
    // may stand on one line or on many.
    size_t parsePattern(const std::vector<SourceLine>& lines, size_t i, LineReader& head) {
        SourcePattern pattern;
        pattern.name = head.word("a pattern name");
        pattern.line = head.line();
        head.expectEnd();
        if (patternIndex_.count(pattern.name))
            head.error("pattern '" + pattern.name + "' is defined twice");
        size_t rows = 0;
        for (++i;; ++i) {
            if (i >= lines.size())
                sourceError(file_, pattern.line, "pattern '" + pattern.name + "' has no 'end'");
            LineReader r(lines[i], file_);
            // Only peeks, because any other first word is a cell that the loop below still has to
            // read. Later in a line "end" counts as a cell and is refused.
            if (r.peekWord("end")) {
                r.word("end");
                r.expectEnd();
                break;
            }
            while (!r.done()) {
                const std::string cell = r.word("a cell");
                const int b = parseCell(cell);
                if (b < 0)
                    r.error(
                        "'" + cell +
                        "' is not a cell (C-4, D#5, ... hold, === release, =80..=FF, $02..$17)");
                // Tested before the store, so a surplus cell never writes past the fixed array of
                // rows.
                if (rows >= pattern.rows.size())
                    r.error("pattern '" + pattern.name + "' has more than 64 rows");
                pattern.rows[rows++] = uint8_t(b);
            }
        }
        // A short pattern is an error; it is not filled up with holds.
        if (rows != pattern.rows.size())
            sourceError(
                file_, pattern.line,
                "pattern '" + pattern.name + "' has " + std::to_string(rows) + " rows, not 64");
        // The size before the push is this pattern's number. The name is used here before the next
        // line moves the pattern away.
        patternIndex_[pattern.name] = song_.patterns.size();
        song_.patterns.push_back(std::move(pattern));
        return i + 1;
    }

    void resolveAssignments() {
        for (const OrderLine& a : assignments_) {
            const auto it = instruments_.find(a.entries[0]);
            if (it == instruments_.end())
                sourceError(file_, a.line, "no instrument '" + a.entries[0] + "'");
            // The block gets the line of its track or master statement, while its units keep their
            // lines in the instrument. Each block has its own copy of the units.
            song_.blocks[size_t(a.track)].line = a.line;
            song_.blocks[size_t(a.track)].units = it->second.units;
        }
        for (int b = 0; b < synth::kBlocks; ++b)
            if (!assigned_[b])
                sourceError(file_, 0,
                            blockName(b) + " has no instrument (track N NAME, master NAME)");
    }

    void resolveOrders() {
        for (const OrderLine& o : orders_) {
            std::vector<uint8_t>& order = song_.order[size_t(o.track)];
            // Keeps the first order line of the track, which checkSong names when the length or a
            // pattern is wrong.
            if (!song_.orderLines[size_t(o.track)]) song_.orderLines[size_t(o.track)] = o.line;
            for (const std::string& entry : o.entries) {
                const size_t star = entry.find('*');
                // Without a star, star is npos and substr returns the whole entry, with the count
                // left at 1.
                const std::string name = entry.substr(0, star);
                long count = 1;
                if (star != std::string::npos) {
                    const std::string n = entry.substr(star + 1);
                    // isByte comes first so that stol sees one to three digits only. "verse*3"
                    // adds three entries; "verse*" and "verse*0" are errors.
                    if (!isByte(n) || (count = std::stol(n)) < 1)
                        sourceError(file_, o.line, "bad repeat count in '" + entry + "'");
                }
                const auto it = patternIndex_.find(name);
                if (it == patternIndex_.end())
                    sourceError(file_, o.line, "no pattern '" + name + "'");
                // The cast below would turn 256 into 0. checkSong runs later and would only see
                // the wrapped byte, so the test has to be here.
                if (it->second > 255)
                    sourceError(file_, o.line,
                                "pattern '" + name + "' is number " + std::to_string(it->second) +
                                    ": the order holds pattern numbers 0..255");
                order.insert(order.end(), size_t(count), uint8_t(it->second));
            }
        }
    }

    const std::string& file_;
    SongSource song_;
    std::map<std::string, Instrument> instruments_;
    std::map<std::string, size_t> patternIndex_;
    std::vector<OrderLine> assignments_;  // track (as the block), instrument name
    std::vector<OrderLine> orders_;
    int assigned_[synth::kBlocks] = {};
};

}  // namespace

// Names are resolved in the result, but the song's own rules are not yet checked. The lines are a
// temporary that lives until parse returns, long enough for the readers that refer to them.
SongSource parseSong(const std::string& text, const std::string& file) {
    return Parser(file).parse(splitLines(text, file));
}

// The check has to stand between the two steps: encodeSong tests nothing, and the line numbers for
// messages are lost once the song is encoded.
SongTablesData compileSong(const std::string& text, const std::string& file) {
    const SongSource song = parseSong(text, file);
    checkSong(song, file);
    return encodeSong(song);
}

}  // namespace tool
