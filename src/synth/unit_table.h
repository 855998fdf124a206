// The catalogue of instrument units, indexed by opcode: names, parameters,
// stack effects and unit-state words, read by the interpreter, the song
// compiler and decompiler, the checks and the help listings.
#pragma once

#include <cstdint>

#include "synth/synth.h"

namespace synth {

constexpr int kOpcodeEnd = 0;   // ends a block's stream
constexpr int kUnitKinds = 11;  // opcodes 1 to 10 are units

enum Opcode : uint8_t {
    kEnvelope = 1,
    kOscillator,
    kFilter,
    kDistort,
    kDelay,
    kStackop,
    kModulate,
    kPan,
    kOutput,
    kAccumulate,
};

// How a parameter byte is read and which values the song data may hold.
enum class ParamKind : uint8_t {
    kLevel,      // byte / 128
    kDrive,      // byte / 128, below 128 (a waveshaper drive)
    kSelector,   // raw, one of the named values
    kFlags,      // raw, named bits (oscillator waveform)
    kMode,       // raw, named bits that add (filter)
    kTarget,     // raw unit-state word of the block, 0 to 255
    kLine,       // raw index into the delay length table
    kLineCount,  // raw count of delay lines, at least 1
};

struct NamedValue {
    const char* name;
    uint8_t value;
};

struct ParamInfo {
    const char* name;
    ParamKind kind;
    const NamedValue* values;  // kSelector, kFlags, kMode; null-terminated
    const char* meaning;
};

struct StackEffect {
    int8_t pops;    // values the unit needs on the stack
    int8_t pushes;  // values it leaves in their place
};

// Oscillator flags: exactly one waveform, optionally the LFO bit.
constexpr uint8_t kWaveSine = 1, kWaveTriangleSaw = 2, kWavePulse = 4, kWaveNoise = 8,
                  kWaveLfo = 16;
constexpr uint8_t kFilterLow = 1, kFilterHigh = 2, kFilterBand = 4, kFilterPeak = 8;
constexpr uint8_t kSendsMain = 0, kSendsAux = 8;

struct UnitInfo {
    const char* name;
    int paramCount;
    ParamInfo params[kRegisters];
    StackEffect effect;                // for stackop: see stackopEffect
    bool runsWhenSilent;               // false: in a silent track it pushes 0 or leaves the top
    const char* words[kWordsPerUnit];  // unit-state words by name (nullptr: unused)
    UnitProc run;
    const char* summary;
    // For units whose raw bytes pick one of several procedures, in place of run.
    UnitProc (*runFor)(const uint8_t* raw) = nullptr;
};

// Entry 0 stands for the end of a stream (no unit).
extern const UnitInfo kUnitTable[kUnitKinds];

// The unit of an opcode, or nullptr for 0 and for bytes beyond the table.
const UnitInfo* unitInfo(uint8_t opcode);

// What the interpreter reads of a row.
struct UnitRun {
    int paramCount;
    uint8_t driveParams;  // bit i: parameter i is of kind kDrive
    StackEffect effect;
    UnitProc run;
    UnitProc (*runFor)(const uint8_t* raw);
};

// The run-time part of an opcode's row (nullptr as for unitInfo), copied out of kUnitTable
// as it compiles: a program that never reads the table itself (the player) links none of
// its names and help texts.
const UnitRun* unitRun(uint8_t opcode);

// A stackop's effect by selector; {0, 0} for invalid selectors.
StackEffect stackopEffect(uint8_t selector);

}  // namespace synth
