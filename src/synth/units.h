// The instrument units. Each runs once per sample as the step `unit` of a block's
// program: with its parameters, on its unit state `unit.w` (its 8 words in
// `unit.block`), taking its inputs from and leaving its outputs on the signal
// stack below and at `unit.stack`.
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

// A step without a unit, a delay without lines, a unit not linked.
void doNothing(const UnitStep& unit);
void envelope(const UnitStep& unit);
// The oscillator reads its waveform flags and the filter its mode bits as they run.
void oscillator(const UnitStep& unit);
void filter(const UnitStep& unit);
void distort(const UnitStep& unit);
void delay(const UnitStep& unit);
// The stackop's procedure for its raw parameter byte (its selector).
UnitProc stackopFor(const uint8_t* raw);
void modulate(const UnitStep& unit);
void pan(const UnitStep& unit);
void output(const UnitStep& unit);
// The accumulate's procedure for its raw parameter byte (its selector).
UnitProc accumulateFor(const uint8_t* raw);

}  // namespace synth
