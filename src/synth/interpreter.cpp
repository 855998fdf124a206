/*
 * Turns the song's byte streams into a list of ready steps for each block, then plays a block by
 * calling its steps in order. readPrograms does the decoding once: it loads parameters, tracks the
 * stack depth and binds each step to its block words, stack slot and delay records. runBlock only
 * calls through the stored procedures, so it needs readPrograms to have run first. Both use the
 * global synth, whose delay cursor carries over from one bound delay unit to the next.
 */
#include "synth/interpreter.h"

#include <algorithm>
#include <limits>

#include "synth/curves.h"
#include "synth/unit_table.h"
#include "synth/units.h"

namespace synth {

void doNothing(const UnitStep&) {}

UnitStep loadUnit(uint8_t opcode, const uint8_t* bytes, size_t available) {
    UnitStep step{};
    step.opcode = opcode;
    step.run = doNothing;
    // NaN compares unequal to every pitch, so the oscillator computes its increment on the first
    // sample it sounds.
    step.lastPitch = std::numeric_limits<double>::quiet_NaN();
    const UnitRun* info = unitRun(opcode);
    if (!info) return step;
    for (int i = 0; i < info->paramCount; ++i) {
        step.raw[i] = size_t(i) < available ? bytes[i] : 0;
        step.p[i] = step.raw[i] / 128.0;
        if (info->driveParams >> i & 1) step.knee = waveshaperKnee(step.p[i]);
    }
    step.run = info->runFor ? info->runFor(step.raw) : info->run;
    return step;
}

StackEffect stackEffect(const UnitStep& unit) {
    // The table row of a stackop holds {0, 0}; the real effect depends on its selector byte.
    if (unit.opcode == kStackop) return stackopEffect(unit.raw[0]);
    const UnitRun* info = unitRun(unit.opcode);
    return info ? info->effect : StackEffect{0, 0};
}

namespace {

// Hands the delay unit its lines' records at the cursor and moves the cursor
// past them. Each unit needs its lines plus the record after them (DC-blocker
// memory); a unit that finds the pool used up does nothing.
void bindDelayLines(UnitStep& unit) {
    const uint32_t first = synth.delayCursor;
    if (first >= uint32_t(kDelayRecords)) {
        unit.run = doNothing;
        return;
    }
    // One record is held back for the DC blocker: with first = 460 and 10 lines asked for, 467 -
    // 460 leaves 7.
    const uint32_t lines = std::min<uint32_t>(unit.raw[7], kDelayRecords - 1 - first);
    // The cursor stops on the DC-blocker record, so the next delay unit starts there; the two uses
    // keep to different fields of DelayRecord.
    synth.delayCursor = first + lines;
    delayPool.used = std::max(delayPool.used, first + lines + 1);
    const SongTables& song = synth.song;
    const size_t firstLine = unit.raw[6], tableLines = song.delayLineCount();
    unit.firstRecord = first;
    unit.lines = lines;
    unit.tappedLines =
        std::min(lines, uint32_t(firstLine < tableLines ? tableLines - firstLine : 0));
    for (uint32_t i = 0; i < unit.tappedLines; ++i)
        synth.delayLengths[first + i] = std::max<uint32_t>(song.delayLength(firstLine + i), 1u);
}

}  // namespace

void bindUnit(UnitStep& unit, Block& block, int k, int depth) {
    unit.block = &block;
    unit.w = block.words + k * kWordsPerUnit;
    unit.stack = synth.stack.values + depth;
    if (unit.opcode == kDelay) bindDelayLines(unit);
}

StreamWalk readPrograms() {
    const SongTables& song = synth.song;
    size_t op = 0, param = 0, units = 0;
    synth.delayCursor = 0;
    for (int b = 0; b < kBlocks; ++b) {
        BlockProgram& program = synth.programs[b];
        program.unitCount = 0;
        int depth = 0;
        bool stackBroken = false;
        while (op < song.unitStreamsSize && song.unitStreams[op] != kOpcodeEnd) {
            const uint8_t opcode = song.unitStreams[op++];
            const UnitRun* info = unitRun(opcode);
            if (!info) continue;
            ++units;
            const size_t left = param < song.parametersSize ? song.parametersSize - param : 0;
            UnitStep unit =
                loadUnit(opcode, song.parameters ? song.parameters + param : nullptr, left);
            // Advances even for a unit that is dropped below, so that later units still find their
            // own parameters.
            param += size_t(info->paramCount);
            const StackEffect effect = stackEffect(unit);
            stackBroken = stackBroken || effect.pops > depth ||
                          depth - effect.pops + effect.pushes > kStackSize;
            // Once set, stackBroken drops the rest of this block's stream, because the depths
            // after it would be wrong.
            if (stackBroken || program.unitCount == kUnitsPerBlock) continue;
            bindUnit(unit, synth.blocks[b], program.unitCount, depth);
            depth += effect.pushes - effect.pops;
            program.units[program.unitCount++] = unit;
        }
        op = std::min(op + 1, song.unitStreamsSize);  // past the 0 that ends the stream
    }
    return {op, param, units};
}

void runBlock(int b) {
    const BlockProgram& program = synth.programs[b];
    const UnitStep* const end = program.units + program.unitCount;
    for (const UnitStep* unit = program.units; unit != end; ++unit) unit->run(*unit);
}

}  // namespace synth
