// SongSource to text, in the form the parser reads back to the same bytes.
#include <algorithm>
#include <sstream>

#include "source/song_names.h"
#include "source/song_source.h"

namespace tool {

namespace {

// Source line numbers are left out of the comparison, but all kRegisters bytes count, even those
// past the unit's paramCount. Two blocks with no units are equal.
bool sameUnits(const SourceBlock& a, const SourceBlock& b) {
    if (a.units.size() != b.units.size()) return false;
    for (size_t k = 0; k < a.units.size(); ++k) {
        const SourceUnit &x = a.units[k], &y = b.units[k];
        if (x.opcode != y.opcode || !std::equal(x.bytes, x.bytes + synth::kRegisters, y.bytes))
            return false;
    }
    return true;
}

// Units that a modulate unit writes to get a label: the unit's name and position.
std::string label(const SourceBlock& block, size_t k) {
    // The position k keeps labels distinct when a block holds the same unit twice. unitInfo's
    // result is dereferenced unchecked, so the opcode must be a known one.
    return std::string(synth::unitInfo(block.units[k].opcode)->name) + std::to_string(k);
}

void writeInstrument(std::ostream& out, const std::string& name, const SourceBlock& block) {
    std::vector<bool> targeted(block.units.size());
    // Targets are collected before anything is written, because a modulate unit may point at a
    // unit above it whose line would already be out.
    for (const SourceUnit& unit : block.units)
        if (unit.opcode == synth::kModulate &&
            unit.bytes[1] / synth::kWordsPerUnit < targeted.size())
            targeted[unit.bytes[1] / synth::kWordsPerUnit] = true;
    out << "instrument " << name << "\n";
    for (size_t k = 0; k < block.units.size(); ++k) {
        const SourceUnit& unit = block.units[k];
        const synth::UnitInfo& info = *synth::unitInfo(unit.opcode);
        out << "  ";
        if (targeted[k]) out << label(block, k) << ": ";
        out << info.name;
        for (int p = 0; p < info.paramCount; ++p) {
            const synth::ParamInfo& param = info.params[p];
            const uint8_t v = unit.bytes[p];
            out << " " << param.name << "=";
            const std::string named = valueName(param, v);
            if (param.kind == synth::ParamKind::kTarget) {
                // The byte packs unit and word together: 2 * kWordsPerUnit + 1 means word 1 of
                // unit 2. The target indexes block.units directly, so it must lie inside this
                // block.
                const size_t target = v / synth::kWordsPerUnit, word = v % synth::kWordsPerUnit;
                const char* wordName = synth::unitInfo(block.units[target].opcode)->words[word];
                out << label(block, target) << "." << (wordName ? wordName : std::to_string(word));
            } else if (!named.empty()) {
                out << named;
            } else {
                // Without the cast the stream would print the uint8_t as a character.
                out << int(v);
            }
        }
        out << "\n";
    }
    out << "end\n\n";
}

}  // namespace

std::string writeSong(const SongSource& song) {
    std::ostringstream out;
    out << "# Song source written by riziviz-tool song dump.\n\n";
    if (!song.delayLengths.empty()) {
        out << "delays";
        for (uint16_t length : song.delayLengths) out << " " << length;
        out << "\n\n";
    }
    // Tracks with the same units share one instrument.
    std::string names[synth::kBlocks];
    for (size_t b = 0; b < synth::kBlocks; ++b) {
        // Only earlier blocks are searched, so names[a] is already set, and the empty() test keeps
        // the first match. The master never borrows a track's instrument, even when the units are
        // equal.
        for (size_t a = 0; a < b && b != synth::kMasterBlock; ++a)
            if (names[b].empty() && sameUnits(song.blocks[a], song.blocks[b])) names[b] = names[a];
        if (!names[b].empty()) continue;
        // Numbers come from the block index and can skip: if blocks 0 and 1 match and 2 differs,
        // the names are instrument0 and instrument2.
        names[b] = b == synth::kMasterBlock ? "mix" : "instrument" + std::to_string(b);
        writeInstrument(out, names[b], song.blocks[b]);
    }
    for (size_t t = 0; t < synth::kTracks; ++t) out << "track " << t << " " << names[t] << "\n";
    out << "master " << names[synth::kMasterBlock] << "\n\n";
    for (const SourcePattern& p : song.patterns) {
        out << "pattern " << p.name << "\n";
        // Sixteen cells go on a line, with a wider gap before every fourth.
        for (size_t row = 0; row < p.rows.size(); ++row)
            out << (row % 16 == 0  ? "  "
                    : row % 4 == 0 ? "  "
                                   : " ")
                << cellName(p.rows[row]) << (row % 16 == 15 ? "\n" : "");
        out << "end\n";
    }
    out << "\n";
    for (size_t t = 0; t < synth::kTracks; ++t) {
        out << "order " << t;
        const std::vector<uint8_t>& order = song.order[t];
        // Repeats are folded: pattern numbers 3 3 3 5 become pattern 3's name with *3, then
        // pattern 5's name alone. The step is i += run, so the loop header has none.
        for (size_t i = 0; i < order.size();) {
            size_t run = 1;
            while (i + run < order.size() && order[i + run] == order[i]) ++run;
            out << " " << song.patterns[order[i]].name;
            if (run > 1) out << "*" << run;
            i += run;
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace tool
