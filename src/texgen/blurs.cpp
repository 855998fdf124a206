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

namespace texgen {
namespace {

// Byte offsets of the neighbours one pass reads.
struct Spread {
    ptrdiff_t side;  // t pixels left (already updated) and right (not yet)
    ptrdiff_t up;    // glow: t + 1 rows above (already updated)
    ptrdiff_t down;  // glow: (t + 1) / 8 + 1 rows below (not yet)
};

// Updates W bytes (whole pixels) at p. The caller keeps W within the distance to every
// already-updated neighbour, so loading all inputs before storing matches a walk
// pixel by pixel; fixed-size byte loops let the compiler use vector registers.
template <int W, bool kGlow>
inline void blurChunk(uint8_t* p, const Spread& spread, uint8_t brightness) {
    uint8_t s[W], right[W], left[W], up[W], down[W], out[W];
    std::memcpy(s, p, W);
    std::memcpy(right, p + spread.side, W);
    std::memcpy(left, p - spread.side, W);
    if (kGlow) {
        std::memcpy(up, p - spread.up, W);
        std::memcpy(down, p + spread.down, W);
    }
    // The five shifted terms sum to at most 251; adding the brightness with saturation
    // is min(sum, 255 - brightness) + brightness.
    const uint8_t limit = uint8_t(255 - brightness);
    for (int j = 0; j < W; ++j) {
        uint8_t sum;
        if (kGlow)
            sum = uint8_t((down[j] >> 1) + (right[j] >> 3) + (left[j] >> 3) + (up[j] >> 3) +
                          (s[j] >> 3));
        else
            sum =
                uint8_t((s[j] >> 1) + (s[j] >> 3) + (s[j] >> 3) + (right[j] >> 3) + (left[j] >> 3));
        const uint8_t colour = uint8_t(std::min(sum, limit) + brightness);
        out[j] = (j & 3) == 3 ? uint8_t(s[j] | brightness) : colour;
    }
    std::memcpy(p, out, W);
}

template <int W, bool kGlow>
void blurPass(uint8_t* run, size_t bytes, const Spread& spread, uint8_t brightness) {
    size_t i = 0;
    for (; i + W <= bytes; i += W) blurChunk<W, kGlow>(run + i, spread, brightness);
    for (; i < bytes; i += 4) blurChunk<4, kGlow>(run + i, spread, brightness);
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
        // Pass 0 reads only the pixel itself; later passes may take as many pixels at
        // once as the left neighbour lies behind.
        switch (t == 0 || t >= 4 ? 4 : t) {
            case 1:
                blurPass<4, kGlow>(run, runBytes, spread, brightness);
                break;
            case 2:
                blurPass<8, kGlow>(run, runBytes, spread, brightness);
                break;
            case 3:
                blurPass<12, kGlow>(run, runBytes, spread, brightness);
                break;
            default:
                blurPass<16, kGlow>(run, runBytes, spread, brightness);
                break;
        }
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
