// The curves the units share: power of two, the envelope rate curve, the
// waveshaper, the noise generator, and the two small rounding tools.
#pragma once

#include <cmath>
#include <cstdint>

namespace synth {

// The integer part toward zero, without the library call (values are never big).
inline double truncate(double x) {
    return std::fabs(x) < 0x1p52 ? double(int64_t(x)) : x;
}

// x mod 1 with C fmod's rules (the sign of x, truncation toward zero).
inline double fraction(double x) {
    return std::copysign(x - truncate(x), x);
}

// Adding and removing 0.5 clears magnitudes below about 2^-54 (and rounds to a
// multiple of 2^-53), so that decaying feedback never reaches denormals.
inline double flushDenormal(double x) {
    return (x + 0.5) - 0.5;
}

// 2^x as 2^(fraction of x) times 2^(integer part of x).
double powerOfTwo(double x);

// 2^(-24 b / 128): the per-sample step of an envelope stage for parameter byte b
// (0: one sample, 64: 4096 samples, 128: 2^24 samples).
double rate(uint8_t b);

// The waveshaper's knee for drive d: k = 2 (d - 0.5) in single precision,
// q = 2k / (1 - k). Units work it out once, when their parameters are read.
double waveshaperKnee(double d);

// The waveshaper with knee q: clamps x to [-1, 1] (NaN gives 1), then bends it.
inline double shape(double x, double q) {
    const double c = !(x < 1.0) ? 1.0 : x <= -1.0 ? -1.0 : x;
    if (q == 0.0) return c;  // drive 0.5: c (1 + 0) / (1 + 0) is c
    return c * (1.0 + q) / (1.0 + q * std::fabs(c));
}

// Clamps x to [-1, 1] (NaN gives 1), then bends it with drive d: 0.5 leaves it,
// above saturates, below expands. d must stay below 1.
inline double waveshaper(double x, double d) {
    return shape(x, waveshaperKnee(d));
}

// The next value of the shared noise generator, in [-1, 1].
double nextNoise();

}  // namespace synth
