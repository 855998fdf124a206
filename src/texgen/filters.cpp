// 3 x 3 neighbourhood filters: sharpen, median, dilate, erode and the two gradient
// detectors. Each colour byte is filtered on its own over the previous layer, with
// the border pixels repeated outwards; alpha is the pixel's own.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "texgen/layer_access.h"
#include "texgen/operators.h"

namespace texgen {
namespace {

// Filters 4 pixels (W = 16 bytes) or one (W = 4) at `at`, whose neighbours lie `left`
// and `right` bytes away in the rows above, at and below. Every byte goes through the
// kernel, then the alpha bytes take the pixel's own; fixed-size byte loops let the
// compiler use vector registers.
template <int W, typename Kernel>
inline void filterBytes(uint8_t* out, const uint8_t* above, const uint8_t* row,
                        const uint8_t* below, ptrdiff_t left, ptrdiff_t right, Kernel kernel) {
    uint8_t v[9][W], result[W];
    const uint8_t* rows[3] = {above, row, below};
    for (int r = 0; r < 3; ++r) {
        std::memcpy(v[3 * r], rows[r] + left, W);
        std::memcpy(v[3 * r + 1], rows[r], W);
        std::memcpy(v[3 * r + 2], rows[r] + right, W);
    }
    for (int j = 0; j < W; ++j)
        result[j] =
            kernel(v[0][j], v[1][j], v[2][j], v[3][j], v[4][j], v[5][j], v[6][j], v[7][j], v[8][j]);
    for (int j = 3; j < W; j += 4) result[j] = v[4][j];
    std::memcpy(out, result, W);
}

// Runs a kernel(ul, u, ur, l, c, r, dl, d, dr) -> byte over the previous layer.
template <typename Kernel>
void filter3x3(OperatorRecord& op, Kernel kernel) {
    const int n = gen.textureSize;
    const size_t rowBytes = size_t(n) * 4;
    const uint8_t* prev = previousLayer();
    for (int y = 0; y < n; ++y) {
        const uint8_t* above = prev + size_t(std::max(y - 1, 0)) * rowBytes;
        const uint8_t* row = prev + size_t(y) * rowBytes;
        const uint8_t* below = prev + size_t(std::min(y + 1, n - 1)) * rowBytes;
        uint8_t* out = op.currentLayer + size_t(y) * rowBytes;
        // The border columns repeat themselves outwards.
        filterBytes<4>(out, above, row, below, 0, 4, kernel);
        const size_t last = rowBytes - 4;
        filterBytes<4>(out + last, above + last, row + last, below + last, -4, 0, kernel);
        // Inner columns 1 .. N - 2 four at a time; the last group overlaps the one before
        // so that it ends at column N - 2.
        for (size_t x = 4;; x += 16) {
            if (x + 16 > last) x = last - 16;
            filterBytes<16>(out + x, above + x, row + x, below + x, -4, 4, kernel);
            if (x + 16 >= last) break;
        }
    }
}

inline void order(uint8_t& a, uint8_t& b) {
    const uint8_t low = std::min(a, b);
    b = std::max(a, b);
    a = low;
}

// The fifth of nine values by a fixed exchange network (19 exchanges).
[[gnu::always_inline]] inline uint8_t medianOfNine(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3,
                                                   uint8_t p4, uint8_t p5, uint8_t p6, uint8_t p7,
                                                   uint8_t p8) {
    order(p1, p2);
    order(p4, p5);
    order(p7, p8);
    order(p0, p1);
    order(p3, p4);
    order(p6, p7);
    order(p1, p2);
    order(p4, p5);
    order(p7, p8);
    order(p0, p3);
    order(p5, p8);
    order(p4, p7);
    order(p3, p6);
    order(p1, p4);
    order(p2, p5);
    order(p4, p7);
    order(p4, p2);
    order(p6, p4);
    order(p4, p2);
    return p4;
}

}  // namespace

using Byte = uint8_t;

void sharpen(OperatorRecord& op) {
    filter3x3(op, [](Byte ul, Byte u, Byte ur, Byte l, Byte c, Byte r, Byte dl, Byte d, Byte dr) {
        const int value = (c * 5 >> 1) - ((u + d + l + r) >> 2) - ((ul + ur + dl + dr) >> 3);
        return Byte(std::clamp(value, 0, 255));
    });
}

void median(OperatorRecord& op) {
    filter3x3(op, [](Byte ul, Byte u, Byte ur, Byte l, Byte c, Byte r, Byte dl, Byte d, Byte dr) {
        return medianOfNine(ul, u, ur, l, c, r, dl, d, dr);
    });
}

void dilate(OperatorRecord& op) {
    filter3x3(op, [](Byte ul, Byte u, Byte ur, Byte l, Byte c, Byte r, Byte dl, Byte d, Byte dr) {
        return std::max(std::max(std::max(ul, u), std::max(ur, l)),
                        std::max(std::max(c, r), std::max(std::max(dl, d), dr)));
    });
}

void erode(OperatorRecord& op) {
    filter3x3(op, [](Byte ul, Byte u, Byte ur, Byte l, Byte c, Byte r, Byte dl, Byte d, Byte dr) {
        return std::min(std::min(std::min(ul, u), std::min(ur, l)),
                        std::min(std::min(c, r), std::min(std::min(dl, d), dr)));
    });
}

void edges(OperatorRecord& op) {
    filter3x3(op, [](Byte ul, Byte u, Byte ur, Byte, Byte, Byte, Byte dl, Byte d, Byte dr) {
        const int g = 2 * (u - d) + ul + ur - dl - dr;
        return Byte(std::min(2 * std::abs(g), 255));
    });
}

void emboss(OperatorRecord& op) {
    filter3x3(op, [](Byte ul, Byte u, Byte ur, Byte l, Byte, Byte r, Byte dl, Byte d, Byte dr) {
        const int gx = ur + r + dr - ul - l - dl + 128;
        const int gy = dl + d + dr - ul - u - ur + 128;
        // Truncating the correctly rounded root gives floor(sqrt): below 65536 a root
        // just under an integer k stays more than 1 / 2k below it. From 65535 on: 255.
        return Byte(std::sqrt(float(std::min(gx * gx + gy * gy, 65535))));
    });
}

}  // namespace texgen
