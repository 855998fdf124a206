// Running a block: its unit stream, one unit after the other, on its state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/synth.h"
#include "synth/unit_table.h"

namespace synth {

// A unit with its parameters loaded from `bytes` (missing bytes read as 0), not
// yet bound to a block (bindUnit). An opcode outside 1..10 gives a step that
// does nothing.
UnitStep loadUnit(uint8_t opcode, const uint8_t* bytes, size_t available);

struct StreamWalk {
    size_t opcodeBytes;     // the twelve streams with their ends
    size_t parameterBytes;  // parameter bytes the units take
    size_t units;
};

// How many values the unit takes from the signal stack and leaves in their place.
StackEffect stackEffect(const UnitStep& unit);

// Binds a loaded unit to unit state k of `block`, starting on `depth` values of
// the signal stack; a delay unit also takes its records at synth.delayCursor.
void bindUnit(UnitStep& unit, Block& block, int k, int depth);

// Walks synth.song's unit streams and parameter stream into synth.programs: the
// units of each block with their parameters, the depth of the signal stack each
// one starts on and the delay records each delay unit owns, block 0 first.
// Units past 32 in a stream and unknown opcodes are skipped; a unit that would
// take from an empty stack or leave more than 8 values on it ends its block's
// program (the song compiler rejects both).
StreamWalk readPrograms();

// Runs the block's units in stream order, starting on an empty signal stack.
void runBlock(int block);

}  // namespace synth
