#include "synth/curves.h"

#include <array>

#include "platform/numbers.h"
#include "synth/synth.h"

namespace synth {

double powerOfTwo(double x) {
    const double whole = truncate(x);
    // ldexp saturates to 0 or infinity long before the clamp matters (NaN keeps NaN).
    const double exponent = std::fmin(std::fmax(whole, -4096.0), 4096.0);
    return std::ldexp(std::exp2(x - whole), int(exponent));
}

namespace {

std::array<double, 256> makeRates() {
    std::array<double, 256> rates{};
    for (int b = 0; b < 256; ++b) rates[b] = powerOfTwo(-24.0 * (b / 128.0));
    return rates;
}

const std::array<double, 256> kRates = makeRates();

}  // namespace

double rate(uint8_t b) {
    return kRates[b];
}

double waveshaper(double x, double d) {
    const double c = !(x < 1.0) ? 1.0 : x <= -1.0 ? -1.0 : x;
    const double k = platform::toSingle(2.0 * (d - 0.5));
    const double q = 2.0 * k / (1.0 - k);
    return c * (1.0 + q) / (1.0 + q * std::fabs(c));
}

double nextNoise() {
    synth.noiseSeed = int32_t(uint32_t(synth.noiseSeed) * 16007u);
    return synth.noiseSeed / -2147483648.0;
}

}  // namespace synth
