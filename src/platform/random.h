// The pseudo-random generator the textures and scattered copies depend on:
// state = state * 214013 + 2531011 (mod 2^32), result = (state >> 16) & 0x7FFF.
// Never the C library's rand: the sequence is part of the show's pictures.
#pragma once

#include <cstdint>

namespace platform {

struct Random {
    uint32_t state = 1;
};

extern Random randomState;

inline void srand(uint32_t seed) { randomState.state = seed; }

inline int rand() {
    randomState.state = randomState.state * 214013u + 2531011u;
    return int((randomState.state >> 16) & 0x7FFF);
}

}  // namespace platform
