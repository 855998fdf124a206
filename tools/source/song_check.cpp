// The rules the song data keeps, since the synthesizer checks nothing.
#include "source/lexer.h"
#include "source/song_names.h"
#include "source/song_source.h"

namespace tool {

namespace {

constexpr size_t kMaxDelayLines = synth::kDelayRecords - 1;  // one record keeps the last DC memory

std::string blockName(size_t b) {
    return b == synth::kMasterBlock ? "master" : "track " + std::to_string(b);
}

// Checks the unit's raw bytes by the kind of each parameter. The opcode must be known, since info
// is used without a test; checkBlock makes sure of that first. delayLines is a running total that
// the caller carries from unit to unit.
void checkUnit(const SourceUnit& unit, const SourceBlock& block, size_t b, const SongSource& song,
               size_t& delayLines, const std::string& file) {
    const synth::UnitInfo* info = synth::unitInfo(unit.opcode);
    auto fail = [&](const std::string& message) {
        sourceError(file, unit.line, blockName(b) + ", " + info->name + ": " + message);
    };
    for (int p = 0; p < info->paramCount; ++p) {
        const synth::ParamInfo& param = info->params[p];
        const uint8_t v = unit.bytes[p];
        const std::string is = std::string(param.name) + " " + std::to_string(v);
        switch (param.kind) {
            case synth::ParamKind::kLevel:
                break;
            case synth::ParamKind::kDrive:
                if (v >= 128) fail(is + " is 1.0 or more: drive must stay below 128");
                break;
            case synth::ParamKind::kSelector:
                if (valueName(param, v).empty()) fail(is + " is not one of" + valueList(param));
                break;
            case synth::ParamKind::kFlags: {
                // With the LFO bit set aside, exactly one waveform bit must remain. wave & (wave -
                // 1) clears the lowest set bit, so anything left means a second one: 4 & 3 is 0
                // and passes, 6 & 5 is 4 and fails. The valueName test also refuses bits that have
                // no name.
                const uint8_t wave = v & ~synth::kWaveLfo;
                if (valueName(param, v).empty() || wave == 0 || (wave & (wave - 1)))
                    fail(is + " must be one waveform (sine, triangle-saw, pulse, noise), +lfo");
                break;
            }
            case synth::ParamKind::kMode:
                if (valueName(param, v).empty()) fail(is + " must be bits of" + valueList(param));
                break;
            case synth::ParamKind::kTarget:
                // The byte counts words through the whole block, so the quotient is the unit's
                // index. With eight words to a unit, byte 19 is word 3 of unit 2, and the block
                // needs at least three units.
                if (v / synth::kWordsPerUnit >= block.units.size())
                    fail(is + " is a word of unit " + std::to_string(v / synth::kWordsPerUnit) +
                         ", beyond the block's " + std::to_string(block.units.size()) + " units");
                break;
            case synth::ParamKind::kLine:
                if (v >= song.delayLengths.size())
                    fail(is + " is beyond the delay length table (" +
                         std::to_string(song.delayLengths.size()) + " entries)");
                break;
            case synth::ParamKind::kLineCount:
                if (v == 0) fail("lines must be at least 1");
                if (size_t(unit.bytes[p - 1]) + v > song.delayLengths.size())
                    fail("lines " + std::to_string(unit.bytes[p - 1]) + ".." +
                         std::to_string(unit.bytes[p - 1] + v - 1) +
                         " run beyond the delay length table (" +
                         std::to_string(song.delayLengths.size()) + " entries)");
                // Counts lines per unit, so two units that share a table entry count it twice.
                delayLines += v;
                if (delayLines > kMaxDelayLines)
                    fail("the delay units use " + std::to_string(delayLines) +
                         " lines, more than the " + std::to_string(kMaxDelayLines) +
                         " the pool holds");
                break;
        }
    }
}

// Follows the depth of the signal stack through the units in stream order; it must start and end
// at 0 in each block.
void checkBlock(const SourceBlock& block, size_t b, const SongSource& song, size_t& delayLines,
                const std::string& file) {
    const int line = block.line;
    // This comes first so that the index below is valid: with too many units, the one at
    // kUnitsPerBlock exists and is the first surplus one.
    if (block.units.size() > synth::kUnitsPerBlock)
        sourceError(
            file, block.units[synth::kUnitsPerBlock].line,
            blockName(b) + ": more than " + std::to_string(synth::kUnitsPerBlock) + " units");
    // The master is exempt from this rule and may have no units.
    if (b != synth::kMasterBlock &&
        (block.units.empty() || block.units[0].opcode != synth::kEnvelope))
        sourceError(file, block.units.empty() ? line : block.units[0].line,
                    blockName(b) + ": a track's first unit must be an envelope");
    int depth = 0;
    for (const SourceUnit& unit : block.units) {
        const synth::UnitInfo* info = synth::unitInfo(unit.opcode);
        // Must stay ahead of checkUnit and the effect lookup, which both use info unchecked.
        if (!info)
            sourceError(file, unit.line,
                        "opcode " + std::to_string(unit.opcode) + " is not a unit");
        checkUnit(unit, block, b, song, delayLines, file);
        // A stackop's effect depends on its first parameter, which checkUnit has just checked; the
        // other units have a fixed one in the catalogue.
        const synth::StackEffect effect =
            unit.opcode == synth::kStackop ? synth::stackopEffect(unit.bytes[0]) : info->effect;
        // Tested before the net change is applied: a unit that pops 2 and pushes 1 at depth 1
        // would end at a harmless-looking 0.
        if (depth < effect.pops)
            sourceError(file, unit.line,
                        blockName(b) + ", " + info->name + ": needs " +
                            std::to_string(effect.pops) + " values on the signal stack, finds " +
                            std::to_string(depth));
        depth += effect.pushes - effect.pops;
        if (depth > synth::kStackSize)
            sourceError(file, unit.line,
                        blockName(b) + ", " + info->name + ": more than " +
                            std::to_string(synth::kStackSize) + " values on the signal stack");
    }
    if (depth != 0)
        sourceError(file, block.units.empty() ? line : block.units.back().line,
                    blockName(b) + ": the stream leaves " + std::to_string(depth) +
                        " values on the signal stack");
}

}  // namespace

// Throws at the first rule broken. compileSong runs it between parsing and encoding, because
// encodeSong relies on known opcodes.
void checkSong(const SongSource& song, const std::string& file) {
    // The parser lets 0 through, so this is where it is refused, with the line of the first delays
    // statement.
    for (uint16_t length : song.delayLengths)
        if (length == 0) sourceError(file, song.delaysLine, "a delay length must be 1..65535");
    if (song.patterns.empty()) sourceError(file, 0, "the song has no pattern");
    // An order entry is one byte and can only name patterns 0..255. Index 256 is the first surplus
    // pattern.
    if (song.patterns.size() > 256)
        sourceError(file, song.patterns[256].line, "more than 256 patterns");
    for (size_t t = 0; t < synth::kTracks; ++t) {
        if (song.order[t].size() != synth::kOrderEntries)
            sourceError(file, song.orderLines[t],
                        "track " + std::to_string(t) + " has " +
                            std::to_string(song.order[t].size()) + " order entries, not " +
                            std::to_string(synth::kOrderEntries));
        for (uint8_t pattern : song.order[t])
            if (pattern >= song.patterns.size())
                sourceError(file, song.orderLines[t],
                            "track " + std::to_string(t) + " plays pattern " +
                                std::to_string(pattern) + ", beyond the " +
                                std::to_string(song.patterns.size()) + " patterns");
    }
    // One counter serves all blocks, because the limit on delay lines holds for the song as a
    // whole.
    size_t delayLines = 0;
    for (size_t b = 0; b < synth::kBlocks; ++b)
        checkBlock(song.blocks[b], b, song, delayLines, file);
}

}  // namespace tool
