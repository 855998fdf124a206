// Numeric helpers that make a rule's precision visible at the call site.
#pragma once

#include <cstdint>

namespace platform {

// Rounds to single precision (round to nearest) and back: the rule computes at float.
inline double toSingle(double x) { return double(float(x)); }

// Truncation toward zero into the low 16 bits, as int16 fields keep it. A value with
// no integer part to keep (not a number, infinite, beyond 64 bits) gives 0.
inline int16_t truncToInt16(double x) {
    if (!(x > -9.2e18 && x < 9.2e18)) return 0;
    return int16_t(uint16_t(uint64_t(int64_t(x))));
}

}  // namespace platform
