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

void applyWave(const WaveState& wave, double q[kModifierParams]) {
    const double phase = content::scene.animPhase;
    for (int i = 0; i < kModifierParams; ++i) {
        const double amplitude = wave.amplitude[i];
        if (wave.amplitude[i] == 0) continue;  // adds exactly nothing
        const double f = wave.frequency[i];
        const double ph = wave.phase[i];
        if (wave.mode == 2) {
            // A sawtooth from -A/64 up to almost +A/64.
            const double v = phase * f * 64 + ph * (i < 3 ? 256 : kWaveDegree);
            q[i] += amplitude * sawtoothStep(v) / 2097152 - amplitude / 64;
            continue;
        }
        const double theta = phase * f / 256 + ph * kWaveDegree * kDegree;
        const double s = wave.mode == 1 ? std::fabs(std::sin(theta)) : std::sin(theta);
        q[i] += amplitude * s / 64;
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
