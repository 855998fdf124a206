#include <cmath>

#include "synth/curves.h"
#include "synth/unit_table.h"
#include "synth/units.h"

namespace synth {

namespace {

// w0 phase; inputs w1 transpose (1.0 = 128 semitones), w2 detune (semitones),
// w4 phase offset (cycles), w5 colour. The waveform (the first of the four
// waveform flags that is set, or none) and the LFO flag never change, so each
// pair has its own procedure, picked when the parameters are read.
template <uint8_t kWave, bool kLfo>
void oscillatorWave(const UnitStep& unit) {
    const int32_t note = unit.block->note;
    if (note == 0) {
        *unit.stack = 0.0;
        return;
    }
    uint32_t* w = unit.w;
    double pitch = (unit.p[0] - 0.5 + wordValue(w, 1)) / kParameterScale + 2.0 * (unit.p[1] - 0.5) +
                   wordValue(w, 2);
    if constexpr (!kLfo) pitch += note;
    // The increment depends on the pitch alone: recomputed only when the pitch moves.
    if (!(pitch == unit.lastPitch)) {
        unit.lastPitch = pitch;
        unit.lastIncrement =
            powerOfTwo(pitch * kOctaveFactor) * (kLfo ? kLfoBase : kOscillatorBase);
    }
    setWord(w, 0, fraction(wordValue(w, 0) + unit.lastIncrement + 1.0));
    // The waveform reads the phase as stored, rounded to a float.
    const double phase = wordValue(w, 0);
    double wave = 0.0;
    if constexpr (kWave == kWaveNoise) {
        wave = nextNoise();
    } else if constexpr (kWave != 0) {
        const double t = fraction(phase + wordValue(w, 4) + unit.p[2] + 1.0);
        if constexpr (kWave == kWaveSine) {
            wave = std::sin(kTwoPi * t);
        } else {
            const double c = unit.p[3] + wordValue(w, 5);
            if constexpr (kWave == kWaveTriangleSaw)
                wave = t <= c ? 2.0 * t / c - 1.0 : 2.0 * (1.0 - t) / (1.0 - c) - 1.0;
            else
                wave = t <= c ? 1.0 : -1.0;
        }
    }
    *unit.stack = shape(wave, unit.knee) * unit.p[5];
}

template <bool kLfo>
UnitProc oscillatorFor(uint8_t flags) {
    if (flags & kWaveSine) return oscillatorWave<kWaveSine, kLfo>;
    if (flags & kWaveTriangleSaw) return oscillatorWave<kWaveTriangleSaw, kLfo>;
    if (flags & kWavePulse) return oscillatorWave<kWavePulse, kLfo>;
    if (flags & kWaveNoise) return oscillatorWave<kWaveNoise, kLfo>;
    return oscillatorWave<0, kLfo>;
}

}  // namespace

UnitProc oscillatorFor(const uint8_t* raw) {
    const uint8_t flags = raw[6];
    return flags & kWaveLfo ? oscillatorFor<true>(flags) : oscillatorFor<false>(flags);
}

}  // namespace synth
