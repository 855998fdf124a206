/*
 * Describes every unit once in kUnitTable and derives from it, at compile time, the smaller
 * kUnitRuns that the interpreter reads. Both arrays are indexed by opcode, and unitInfo and
 * unitRun guard that index. A row's parameter count decides how many bytes readPrograms takes for
 * the unit, and its stack effect decides where the following units find their values. A stackop is
 * the exception: its effect comes from stackopEffect, by selector.
 */
#include "synth/unit_table.h"

#include <array>

#include "platform/show_rows.h"
#include "synth/units.h"

namespace synth {

namespace {

// Each name list ends with a null name, since ParamInfo carries no count. The values are bits:
// triangle-saw as an LFO is 2 + 16 = 18.
constexpr NamedValue kWaveNames[] = {{"sine", kWaveSine},   {"triangle-saw", kWaveTriangleSaw},
                                     {"pulse", kWavePulse}, {"noise", kWaveNoise},
                                     {"lfo", kWaveLfo},     {nullptr, 0}};
constexpr NamedValue kModeNames[] = {{"low", kFilterLow},
                                     {"high", kFilterHigh},
                                     {"band", kFilterBand},
                                     {"peak", kFilterPeak},
                                     {nullptr, 0}};
// These numbers index kStackopEffects here and kSelectors in stackop.cpp, so the three must keep
// the same order. Selector 0 has no name, yet both arrays have an entry for it that leaves the
// stack alone.
constexpr NamedValue kStackopNames[] = {{"drop", 1},          {"add", 2},        {"multiply", 3},
                                        {"duplicate", 4},     {"swap", 5},       {"add-keep", 6},
                                        {"multiply-keep", 7}, {"stereo-add", 8}, {nullptr, 0}};
// accumulateFor compares the raw byte with these two values and pushes zeros for any other.
constexpr NamedValue kSendNames[] = {{"main", kSendsMain}, {"aux", kSendsAux}, {nullptr, 0}};

// Pops and pushes of each stackop selector (1 to 8).
constexpr StackEffect kStackopEffects[] = {{0, 0}, {1, 0}, {2, 1}, {2, 1}, {1, 2},
                                           {2, 2}, {2, 2}, {2, 2}, {4, 2}};

constexpr ParamKind L = ParamKind::kLevel;

}  // namespace

// The position of a row is its opcode, so rows must follow the Opcode enum. Positions inside a row
// matter too: parameter i becomes p[i] and raw[i] of the step, and word name i labels word i of
// the unit's state, which is why the oscillator lists a nullptr for its unused word 3. Rows with a
// null run supply runFor instead, and loadUnit calls it with the raw bytes to pick the procedure.
constexpr UnitInfo kUnitTable[kUnitKinds] = {
    {"end", 0, {}, {0, 0}, true, {}, nullptr, "ends a block's stream"},
    {"envelope",
     5,
     {{"attack", L, nullptr, "rate up to 1 (0: one sample, 64: 4096 samples)"},
      {"decay", L, nullptr, "rate down to the sustain level"},
      {"sustain", L, nullptr, "level held until release (128 = 1.0)"},
      {"release", L, nullptr, "rate down to 0 once released"},
      {"gain", L, nullptr, "output scale (128 = 1.0)"}},
     {0, 1},
     false,
     {"stage", "level", "gain"},
     envelope,
     "attack/decay/sustain/release level times gain; its end silences the track"},
    {"oscillator",
     7,
     {{"transpose", L, nullptr, "semitones from 64"},
      {"detune", L, nullptr, "64 neutral, 0..128 spans -1..+1 semitone"},
      {"phase", L, nullptr, "phase offset in 1/128 cycle"},
      {"color", L, nullptr, "saw shape or pulse width (64: triangle, square)"},
      {"drive", ParamKind::kDrive, nullptr, "waveshaper: 64 clamps only, above saturates"},
      {"gain", L, nullptr, "output scale (128 = 1.0)"},
      {"wave", ParamKind::kFlags, kWaveNames, "one waveform, +lfo for a slow oscillator"}},
     {0, 1},
     false,
     {"cycle", "transpose", "detune", nullptr, "phase", "color"},
     oscillator,
     "sine, triangle-saw, pulse or noise at the track's note (or as an LFO)"},
    {"filter",
     3,
     {{"cutoff", L, nullptr, "coefficient = cutoff^2"},
      {"damping", L, nullptr, "smaller is more resonant"},
      {"mode", ParamKind::kMode, kModeNames, "outputs that add"}},
     {1, 1},
     false,
     {"low", "high", "band", "coefficient", "cutoff"},
     filter,
     "state-variable filter on the top value"},
    {"distort",
     2,
     {{"drive", ParamKind::kDrive, nullptr, "waveshaper: 64 clamps only, above saturates"},
      {"hold", L, nullptr, "refresh rate: 128 every sample, 16 every 64th"}},
     {1, 1},
     false,
     {"held", "counter"},
     distort,
     "waveshaper through a sample-and-hold on the top value"},
    {"delay",
     8,
     {{"input", L, nullptr, "gain into the lines (squared)"},
      {"dry", L, nullptr, "gain of the direct path"},
      {"feedback", L, nullptr, "gain of the damped feedback"},
      {"damping", L, nullptr, "low-pass of the feedback"},
      {"lfo-rate", L, nullptr, "tap modulation rate (to the 4th power)"},
      {"lfo-depth", L, nullptr, "tap modulation depth (to the 4th power)"},
      {"first-line", ParamKind::kLine, nullptr, "first entry of the delay length table"},
      {"lines", ParamKind::kLineCount, nullptr, "number of lines, at least 1"}},
     {1, 1},
     true,
     {},
     delay,
     "parallel damped comb filters with a modulated tap and a DC blocker"},
    {"stackop",
     1,
     {{"op", ParamKind::kSelector, kStackopNames, "the stack operation"}},
     {0, 0},
     true,
     {},
     nullptr,
     "drop, add, multiply, duplicate, swap, add-keep, multiply-keep, stereo-add",
     stackopFor},
    {"modulate",
     2,
     {{"amount", L, nullptr, "64 is none; 0 and 128 are -1 and +1 times the top"},
      {"target", ParamKind::kTarget, nullptr, "unit-state word of the block (unit.word)"}},
     {1, 1},
     true,
     {},
     modulate,
     "writes the top value, scaled, into another unit's input"},
    {"pan",
     1,
     {{"position", L, nullptr, "0 left, 64 centre, 128 right"}},
     {1, 2},
     true,
     {},
     pan,
     "mono to stereo (left on top)"},
    {"output",
     2,
     {{"main", L, nullptr, "gain into the main send"},
      {"aux", L, nullptr, "gain into the aux send"}},
     {2, 0},
     true,
     {},
     output,
     "pops the stereo pair into the block's sends"},
    {"accumulate",
     1,
     {{"sends", ParamKind::kSelector, kSendNames, "which sends of the tracks to sum"}},
     {0, 2},
     true,
     {},
     nullptr,
     "pushes the sum of the tracks' main or aux sends (master block)",
     accumulateFor},
};

// Opcode 0 has a row but is refused here, because it ends a stream and is no unit.
const UnitInfo* unitInfo(uint8_t opcode) {
    return opcode >= 1 && opcode < kUnitKinds ? &kUnitTable[opcode] : nullptr;
}

namespace {
// The lambda runs during compilation, so a change to a row of kUnitTable reaches the interpreter
// without a second edit.
constexpr auto kUnitRuns = [] {
    std::array<UnitRun, kUnitKinds> runs{};
    // An unlinked unit keeps its parameter count and effect, so the parameter bytes and stack
    // depths of the units after it stay the same. Its runFor is cleared because loadUnit would
    // otherwise prefer it to doNothing.
    for (int op = 0; op < kUnitKinds; ++op) {
        const UnitInfo& unit = kUnitTable[op];
        // One bit per parameter, and kRegisters = 8 of them fit the byte. The oscillator's drive
        // is parameter 4, giving 16; distort's is parameter 0, giving 1. loadUnit computes a knee
        // where a bit is set.
        uint8_t drives = 0;
        for (int i = 0; i < unit.paramCount; ++i)
            if (unit.params[i].kind == ParamKind::kDrive) drives |= uint8_t(1 << i);
        // A unit not linked keeps its place in the streams and does nothing.
        if (platform::kShowRows.synthUnits.has(op))
            runs[op] = {unit.paramCount, drives, unit.effect, unit.run, unit.runFor};
        else
            runs[op] = {unit.paramCount, drives, unit.effect, doNothing, nullptr};
    }
    return runs;
}();
}  // namespace

// A nullptr makes readPrograms skip the byte without taking any parameters for it.
const UnitRun* unitRun(uint8_t opcode) {
    return opcode >= 1 && opcode < kUnitKinds ? &kUnitRuns[opcode] : nullptr;
}

// Stereo-add, selector 8, gives {4, 2}, so the depth falls by two. Selector 9 and above give {0,
// 0}, in step with stackopFor, which falls back to drop and leaves the values untouched.
StackEffect stackopEffect(uint8_t selector) {
    return selector < sizeof kStackopEffects / sizeof kStackopEffects[0] ? kStackopEffects[selector]
                                                                         : StackEffect{0, 0};
}

}  // namespace synth
