#include <cmath>

#include "synth/curves.h"
#include "synth/unit_table.h"
#include "synth/units.h"

namespace synth {

// w0 phase; inputs w1 transpose (1.0 = 128 semitones), w2 detune (semitones),
// w4 phase offset (cycles), w5 colour. The flags pick the waveform (the first of
// the four waveform flags that is set, or none) and whether it is an LFO.
void oscillator(const UnitStep& unit) {
    const int32_t note = unit.block->note;
    if (note == 0) {
        *unit.stack = 0.0;
        return;
    }
    const uint8_t flags = unit.raw[6];
    const bool lfo = flags & kWaveLfo;
    uint32_t* w = unit.w;
    double pitch = (unit.p[0] - 0.5 + wordValue(w, 1)) / kParameterScale + 2.0 * (unit.p[1] - 0.5) +
                   wordValue(w, 2);
    if (!lfo) pitch += note;
    // The increment depends on the pitch alone: recomputed only when the pitch moves.
    if (!(pitch == unit.lastPitch)) {
        unit.lastPitch = pitch;
        unit.lastIncrement = powerOfTwo(pitch * kOctaveFactor) * (lfo ? kLfoBase : kOscillatorBase);
    }
    setWord(w, 0, fraction(wordValue(w, 0) + unit.lastIncrement + 1.0));
    // The waveform reads the phase as stored, rounded to a float.
    const double phase = wordValue(w, 0);
    double wave = 0.0;
    if (flags & (kWaveSine | kWaveTriangleSaw | kWavePulse)) {
        const double t = fraction(phase + wordValue(w, 4) + unit.p[2] + 1.0);
        if (flags & kWaveSine) {
            wave = std::sin(kTwoPi * t);
        } else {
            const double c = unit.p[3] + wordValue(w, 5);
            if (flags & kWaveTriangleSaw)
                wave = t <= c ? 2.0 * t / c - 1.0 : 2.0 * (1.0 - t) / (1.0 - c) - 1.0;
            else
                wave = t <= c ? 1.0 : -1.0;
        }
    } else if (flags & kWaveNoise) {
        wave = nextNoise();
    }
    *unit.stack = shape(wave, unit.knee) * unit.p[5];
}

}  // namespace synth
