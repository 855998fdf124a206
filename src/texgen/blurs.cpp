// The two packed blurs. Both work in place on one run of pixels that starts at the
// last row of scratch layer 0, covers scratch layer 1 (a copy of the previous layer)
// and ends with the first row of scratch layer 2, so a row's end sees the next row's
// start and the margins fade the picture's border. Every colour byte becomes a
// saturated sum of shifted neighbours plus the brightness; alpha gathers the
// brightness bits.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "texgen/layer_access.h"
#include "texgen/operators.h"
#include "texgen/packed_pixels.h"

namespace texgen {
namespace {

// Byte offsets of the neighbours one pass reads.
struct Spread {
    ptrdiff_t side;  // t pixels left (already updated) and right (not yet)
    ptrdiff_t up;    // glow: t + 1 rows above (already updated)
    ptrdiff_t down;  // glow: (t + 1) / 8 + 1 rows below (not yet)
};

// The shifted terms of W bytes (whole pixels) at p, without the brightness and, unless
// kLeft, without the left neighbour's eighth; alpha bytes are to be ignored. Every input is loaded
// before anything is stored, which matches a walk pixel by pixel as long as the
// already-updated neighbours lie before p; fixed-size byte loops let the compiler use
// vector registers.
template <int W, bool kGlow, bool kLeft>
inline void sumTerms(const uint8_t* p, const Spread& spread, uint8_t* sum) {
    uint8_t s[W], right[W], left[W], up[W], down[W];
    std::memcpy(s, p, W);
    std::memcpy(right, p + spread.side, W);
    if (kLeft) std::memcpy(left, p - spread.side, W);
    if (kGlow) {
        std::memcpy(up, p - spread.up, W);
        std::memcpy(down, p + spread.down, W);
    }
    for (int j = 0; j < W; ++j) {
        // At most 127 + 4 x 31 = 251: no byte overflows.
        uint8_t v = kGlow ? uint8_t((down[j] >> 1) + (right[j] >> 3) + (up[j] >> 3) + (s[j] >> 3))
                          : uint8_t((s[j] >> 1) + (s[j] >> 3) + (s[j] >> 3) + (right[j] >> 3));
        if (kLeft) v = uint8_t(v + (left[j] >> 3));
        sum[j] = v;
    }
}

// Passes 0 and 4 onwards: 16 bytes at a time, all terms at once. Adding the brightness
// with saturation is min(sum, 255 - brightness) + brightness.
template <bool kGlow>
void wideBlurPass(uint8_t* run, size_t bytes, const Spread& spread, uint8_t brightness) {
    const uint8_t limit = uint8_t(255 - brightness);
    for (size_t i = 0; i < bytes; i += 16) {
        uint8_t* p = run + i;
        uint8_t sum[16], s[16], out[16];
        sumTerms<16, kGlow, true>(p, spread, sum);
        std::memcpy(s, p, 16);
        for (int j = 0; j < 16; ++j)
            out[j] = (j & 3) == 3 ? uint8_t(s[j] | brightness)
                                  : uint8_t(std::min(sum[j], limit) + brightness);
        std::memcpy(p, out, 16);
    }
}

// Passes 1 to 3 read an updated pixel fewer than four pixels back: the other terms of
// 32 pixels (at most a row, so the glow's row above is already final) are summed at
// once, then the left neighbour's eighth is chained in pixel by pixel.
template <bool kGlow>
void chainedBlurPass(uint8_t* run, size_t bytes, const Spread& spread, uint8_t brightness) {
    constexpr size_t kBlock = 128;
    const uint32_t colourBrightness = brightness * 0x010101u;
    const uint32_t alphaBrightness = uint32_t(brightness) << 24;
    for (size_t i = 0; i < bytes; i += kBlock) {
        uint8_t* p = run + i;
        uint8_t base[kBlock];
        sumTerms<kBlock, kGlow, false>(p, spread, base);
        for (size_t q = 0; q < kBlock; q += 4) {
            const uint32_t left = loadPixel(p + q - spread.side);
            const uint32_t sum = (loadPixel(base + q) & 0x00FFFFFFu) + ((left >> 3) & 0x001F1F1Fu);
            const uint32_t alpha = (loadPixel(p + q) | alphaBrightness) & 0xFF000000u;
            storePixel(p + q, (addSaturated(sum, colourBrightness) & 0x00FFFFFFu) | alpha);
        }
    }
}

template <bool kGlow>
void packedBlur(OperatorRecord& op) {
    const int passes = op.opArgs[0];
    const uint8_t brightness = uint8_t(op.opArgs[1]);
    if (!scratchFits()) {
        copyPrevious(op);
        return;
    }
    const int n = gen.textureSize;
    const size_t bytes = layerBytes();
    const size_t rowBytes = size_t(n) * 4;
    std::memset(scratchLayer(0), 0, bytes);
    std::memcpy(scratchLayer(1), previousLayer(), bytes);
    std::memset(scratchLayer(2), 0, bytes);
    uint8_t* run = scratchLayer(1) - rowBytes;
    const size_t runBytes = bytes + 2 * rowBytes;
    for (int t = 0; t < passes; ++t) {
        const Spread spread = {ptrdiff_t(t) * 4, ptrdiff_t(t + 1) * ptrdiff_t(rowBytes),
                               ptrdiff_t((t + 1) / 8 + 1) * ptrdiff_t(rowBytes)};
        // Pass 0 reads only the pixel itself. The run is a whole number of 128-byte
        // blocks (N is a multiple of 32).
        if (t == 0 || t >= 4)
            wideBlurPass<kGlow>(run, runBytes, spread, brightness);
        else
            chainedBlurPass<kGlow>(run, runBytes, spread, brightness);
    }
    std::memcpy(op.currentLayer, scratchLayer(1), bytes);
}

}  // namespace

void crossBlur(OperatorRecord& op) {
    packedBlur<false>(op);
}

void glowBlur(OperatorRecord& op) {
    packedBlur<true>(op);
}

}  // namespace texgen
