// Arithmetic on a pixel held as one 32-bit word: blue in the low byte, alpha in the high.
#pragma once

#include <cstdint>
#include <cstring>

namespace texgen {

inline uint32_t loadPixel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void storePixel(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Bytewise min(a + b, 255).
inline uint32_t addSaturated(uint32_t a, uint32_t b) {
    const uint32_t low = (a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu);
    const uint32_t high = (a ^ b) & 0x80808080u;
    const uint32_t carry = ((a & b) | (high & low)) & 0x80808080u;
    return (low ^ high) | ((carry >> 7) * 0xFFu);
}

}  // namespace texgen
