// The instrument units. Each runs once per sample on the unit state `w` (its 8
// words in `block`) with the parameters of `unit`, taking its inputs from and
// leaving its outputs on the signal stack.
#pragma once

#include "synth/synth.h"

namespace synth {

// Engine constants, exactly as single-precision values.
inline const double kOctaveFactor = std::bit_cast<float>(0x3DAAAAAAu);  // just below 1/12
inline const double kOscillatorBase =
    std::bit_cast<float>(0x38C265DCu);  // cycles/sample at pitch 0
inline const double kLfoBase = std::bit_cast<float>(0x38182CA4u);
constexpr double kParameterScale = 0.0078125;
constexpr double kDelayLfoScale = 1024.0;
constexpr double kDcPole = 0.99609375;
constexpr double kTwoPi = 6.283185307179586;

// An envelope's stage word; kStageFinished tells the render loop to silence the track.
enum EnvelopeStage : int32_t {
    kStageAttack,
    kStageDecay,
    kStageSustain,
    kStageRelease,
    kStageFinished
};

// The running unit's view of the signal stack: the slot above its top. The top
// is s[-1], the value below it s[-2], and a push writes s[0].
inline double* stackTop(const UnitStep& unit) {
    return synth.stack.values + unit.depth;
}

void envelope(Block& block, uint32_t* w, const UnitStep& unit);
void oscillator(Block& block, uint32_t* w, const UnitStep& unit);
void filter(Block& block, uint32_t* w, const UnitStep& unit);
void distort(Block& block, uint32_t* w, const UnitStep& unit);
void delay(Block& block, uint32_t* w, const UnitStep& unit);
void stackop(Block& block, uint32_t* w, const UnitStep& unit);
void modulate(Block& block, uint32_t* w, const UnitStep& unit);
void pan(Block& block, uint32_t* w, const UnitStep& unit);
void output(Block& block, uint32_t* w, const UnitStep& unit);
void accumulate(Block& block, uint32_t* w, const UnitStep& unit);

}  // namespace synth
