#include "synth/curves.h"

#include <algorithm>
#include <array>
#include <bit>

#include "platform/numbers.h"
#include "synth/synth.h"

namespace synth {

double powerOfTwo(double x) {
    const double whole = truncate(x);
    const double fractionPart = std::exp2(x - whole);
    // While 2^whole is a normal number, build it from its exponent bits: the
    // product rounds once, as ldexp would.
    if (whole >= -1022.0 && whole <= 1023.0)
        return fractionPart * std::bit_cast<double>(uint64_t(int64_t(whole) + 1023) << 52);
    if (whole != whole) return fractionPart;  // NaN
    // ldexp saturates to 0 or infinity long before the clamp matters.
    return std::ldexp(fractionPart,
                      whole < 0.0 ? int(std::max(whole, -4096.0)) : int(std::min(whole, 4096.0)));
}

double waveshaperKnee(double d) {
    const double k = platform::toSingle(2.0 * (d - 0.5));
    return 2.0 * k / (1.0 - k);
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

double nextNoise() {
    synth.noiseSeed = int32_t(uint32_t(synth.noiseSeed) * 16007u);
    return synth.noiseSeed / -2147483648.0;
}

}  // namespace synth
