// 3 x 3 neighbourhood filters: sharpen, median, dilate, erode and the two gradient
// detectors. Each colour byte is filtered on its own over the previous layer, with
// the border pixels repeated outwards; alpha is the pixel's own.
#include <algorithm>
#include <cmath>

#include "texgen/layer_access.h"
#include "texgen/operators.h"

namespace texgen {
namespace {

// One channel's neighbourhood: U above, D below, L left, R right, C the pixel.
struct Nine {
    int ul, u, ur, l, c, r, dl, d, dr;
};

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
        for (int x = 0; x < n; ++x) {
            const size_t l = size_t(std::max(x - 1, 0)) * 4;
            const size_t c = size_t(x) * 4;
            const size_t r = size_t(std::min(x + 1, n - 1)) * 4;
            for (size_t k = 0; k < 3; ++k) {
                const Nine v = {above[l + k], above[c + k], above[r + k], row[l + k],  row[c + k],
                                row[r + k],   below[l + k], below[c + k], below[r + k]};
                out[c + k] = uint8_t(kernel(v));
            }
            out[c + 3] = row[c + 3];
        }
    }
}

inline void order(int& a, int& b) {
    const int low = std::min(a, b);
    b = std::max(a, b);
    a = low;
}

// The fifth of nine values by a fixed exchange network (19 exchanges).
inline int medianOfNine(Nine v) {
    int p[9] = {v.ul, v.u, v.ur, v.l, v.c, v.r, v.dl, v.d, v.dr};
    order(p[1], p[2]);
    order(p[4], p[5]);
    order(p[7], p[8]);
    order(p[0], p[1]);
    order(p[3], p[4]);
    order(p[6], p[7]);
    order(p[1], p[2]);
    order(p[4], p[5]);
    order(p[7], p[8]);
    order(p[0], p[3]);
    order(p[5], p[8]);
    order(p[4], p[7]);
    order(p[3], p[6]);
    order(p[1], p[4]);
    order(p[2], p[5]);
    order(p[4], p[7]);
    order(p[4], p[2]);
    order(p[6], p[4]);
    order(p[4], p[2]);
    return p[4];
}

}  // namespace

void sharpen(OperatorRecord& op) {
    filter3x3(op, [](const Nine& v) {
        const int value =
            (v.c * 5 >> 1) - ((v.u + v.d + v.l + v.r) >> 2) - ((v.ul + v.ur + v.dl + v.dr) >> 3);
        return std::clamp(value, 0, 255);
    });
}

void median(OperatorRecord& op) {
    filter3x3(op, medianOfNine);
}

void dilate(OperatorRecord& op) {
    filter3x3(op, [](const Nine& v) {
        return std::max({v.ul, v.u, v.ur, v.l, v.c, v.r, v.dl, v.d, v.dr});
    });
}

void erode(OperatorRecord& op) {
    filter3x3(op, [](const Nine& v) {
        return std::min({v.ul, v.u, v.ur, v.l, v.c, v.r, v.dl, v.d, v.dr});
    });
}

void edges(OperatorRecord& op) {
    filter3x3(op, [](const Nine& v) {
        const int g = 2 * (v.u - v.d) + v.ul + v.ur - v.dl - v.dr;
        return std::min(2 * std::abs(g), 255);
    });
}

void emboss(OperatorRecord& op) {
    filter3x3(op, [](const Nine& v) {
        const int gx = v.ur + v.r + v.dr - v.ul - v.l - v.dl + 128;
        const int gy = v.dl + v.d + v.dr - v.ul - v.u - v.ur + 128;
        const int squared = gx * gx + gy * gy;
        // sqrt reaches 256 exactly from 65536 on.
        return squared >= 65536 ? 255 : int(std::sqrt(double(squared)));
    });
}

}  // namespace texgen
