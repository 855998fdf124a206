// The wave state and the state actions: frequencies, phases and amplitudes that make
// the parameters of later entries move with animPhase, and the animation speed.
#include <cmath>

#include "mesh/modifier_types.h"
#include "mesh/shapes.h"

namespace mesh {

namespace {

// trunc(v) taken as a 32-bit integer, low 16 bits: 0..65535.
double sawtoothStep(double v) {
    if (!(std::fabs(v) < 9.0e18)) return 0;
    return double(uint16_t(uint64_t(int64_t(v))));
}

void copyRaw(const content::Modifier& e, int16_t out[kModifierParams]) {
    out[0] = e.p0;
    out[1] = e.p1;
    out[2] = e.p2;
    out[3] = e.p3;
    out[4] = e.p4;
}

}  // namespace

namespace {

// What the wave adds to one parameter.
double waveOffset(int i, double phase, double amplitude, double f, double ph, int32_t mode) {
    if (mode == 2) {
        // A sawtooth from -A/64 up to almost +A/64.
        const double v = phase * f * 64 + ph * (i < 3 ? 256 : kWaveDegree);
        return amplitude * sawtoothStep(v) / 2097152 - amplitude / 64;
    }
    const double theta = phase * f / 256 + ph * kWaveDegree * kDegree;
    const double s = mode == 1 ? std::fabs(std::sin(theta)) : std::sin(theta);
    return amplitude * s / 64;
}

// The last offset per parameter: within a frame every point of a list gets the same.
struct WaveMemo {
    bool valid;
    double phase;
    int16_t amplitude, frequency, phase0;
    int32_t mode;
    double offset;
};
WaveMemo memo[kModifierParams];

}  // namespace

void applyWave(const WaveState& wave, double q[kModifierParams]) {
    const double phase = content::scene.animPhase;
    for (int i = 0; i < kModifierParams; ++i) {
        if (wave.amplitude[i] == 0) continue;  // adds exactly nothing
        WaveMemo& m = memo[i];
        if (!m.valid || m.phase != phase || m.amplitude != wave.amplitude[i] ||
            m.frequency != wave.frequency[i] || m.phase0 != wave.phase[i] || m.mode != wave.mode) {
            m = {true,
                 phase,
                 wave.amplitude[i],
                 wave.frequency[i],
                 wave.phase[i],
                 wave.mode,
                 waveOffset(i, phase, wave.amplitude[i], wave.frequency[i], wave.phase[i],
                            wave.mode)};
        }
        q[i] += m.offset;
    }
}

void setWaveFrequency(ModifierStep& m) {
    copyRaw(*m.entry, m.wave->frequency);
}

void setWavePhase(ModifierStep& m) {
    copyRaw(*m.entry, m.wave->phase);
}

void setWaveAmplitude(ModifierStep& m) {
    copyRaw(*m.entry, m.wave->amplitude);
    m.wave->mode = m.entry->type - 60;
    m.wave->active = false;
    for (int16_t a : m.wave->amplitude) m.wave->active |= a != 0;
}

// From the next frame on; the next grid fill sets it back to 256.
void setAnimSpeed(ModifierStep& m) {
    content::scene.animSpeed = m.entry->p3;
}

}  // namespace mesh
