// How the transform, filter and colour operators reach memory: layers named by an
// argument, the scratch layers, wrap-around coordinates and the copy of the previous
// layer. Every address they form stays inside the generator's own blocks.
#pragma once

#include <cstring>

#include "texgen/generator.h"

namespace texgen {

// The largest layer side a size code can give (255 x 32).
constexpr int kMaxSide = 8160;

// Layer `number` of the stack; numbers past the stack's end (possible with bad content
// at large sizes) name its last layer.
inline uint8_t* stackLayer(int number) {
    const size_t last = layerCapacity() - 1;
    if (number < 0) number = 0;
    return layer(size_t(number) > last ? int(last) : number);
}

// The scratch area holds three layers of at most 1024 x 1024; operators that need it
// do nothing beyond their plain copy at larger sizes.
inline bool scratchFits() {
    return 3 * layerBytes() <= kScratchBytes;
}

// Brings v into 0..n-1 by adding or subtracting n as often as needed.
inline int wrap(int v, int n) {
    if (unsigned(v) < unsigned(n)) return v;
    v %= n;
    return v < 0 ? v + n : v;
}

// The common first step "start from the previous layer": all four bytes.
inline void copyPrevious(OperatorRecord& op) {
    std::memcpy(op.currentLayer, previousLayer(), layerBytes());
}

// Copies the colour bytes of a pixel; the destination keeps its alpha.
inline void copyColour(uint8_t* dst, const uint8_t* src) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
}

}  // namespace texgen
