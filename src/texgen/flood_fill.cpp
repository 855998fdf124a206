// The flood fill: paints the 4-connected region around a seed whose brightness stays
// within a tolerance of the seed's. Each top-level visit paints about a hundred
// pixels directly and defers the rest to pending lists, which bounds the recursion.
#include <algorithm>
#include <cstring>

#include "texgen/layer_access.h"
#include "texgen/operators.h"

namespace texgen {

namespace {

// The pending lists hold N^2 entries, up to N = 1024; deferrals beyond them are
// dropped (such a pixel can still be reached from another entry).
constexpr size_t kMaxPending = 1024 * 1024;
constexpr int kVisitsPerEntry = 100;

struct FloodFill {
    uint8_t* pixels;
    uint8_t* marks;  // one byte per pixel in the scratch memory, 1 = filled
    int n;
    uint8_t red, green, blue;
    int reference, tolerance;
    int visits;
    size_t pendingCount, pendingCapacity;
    uint16_t pendingX[kMaxPending];
    uint16_t pendingY[kMaxPending];
};

FloodFill fill;

inline int brightness(const uint8_t* pixel) {
    return (pixel[0] + pixel[1] + pixel[2]) / 3;
}

inline bool marked(int x, int y) {
    return fill.marks[size_t(y) * fill.n + x] != 0;
}

void paint(int x, int y) {
    const size_t p = size_t(y) * fill.n + x;
    fill.marks[p] = 1;
    uint8_t* pixel = fill.pixels + 4 * p;
    pixel[0] = fill.blue;
    pixel[1] = fill.green;
    pixel[2] = fill.red;
}

void visit(int x, int y) {
    const int n = fill.n;
    for (;; ++x) {
        if (x < 0 || x >= n || y < 0 || y >= n || marked(x, y)) return;
        const int b = brightness(fill.pixels + 4 * (size_t(y) * n + x));
        if (!(fill.reference - fill.tolerance < b && b < fill.reference + fill.tolerance)) return;
        if (++fill.visits >= kVisitsPerEntry) {
            if (fill.pendingCount < fill.pendingCapacity) {
                fill.pendingX[fill.pendingCount] = uint16_t(x);
                fill.pendingY[fill.pendingCount] = uint16_t(y);
                ++fill.pendingCount;
            }
            return;
        }
        const bool touches = (x + 1 <= n - 1 && marked(x + 1, y)) ||
                             (y + 1 <= n - 1 && marked(x, y + 1)) ||
                             (y - 1 >= 0 && marked(x, y - 1)) || (x - 1 >= 0 && marked(x - 1, y));
        if (!touches) return;
        paint(x, y);
        visit(x - 1, y);
        visit(x, y - 1);
        visit(x, y + 1);
    }
}

}  // namespace

void floodFill(OperatorRecord& op) {
    const int n = gen.textureSize;
    copyPrevious(op);
    // The mark map lives in the scratch memory; a layer too large for it is not filled.
    const size_t pixels = size_t(n) * n;
    if (pixels > kScratchBytes) return;

    const int* a = op.opArgs;
    const int sx = a[0] * n / 256, sy = a[1] * n / 256;
    fill.pixels = op.currentLayer;
    fill.marks = gen.scratchBuffer;
    fill.n = n;
    fill.red = uint8_t(a[2]), fill.green = uint8_t(a[3]), fill.blue = uint8_t(a[4]);
    fill.tolerance = a[5];
    fill.reference = brightness(fill.pixels + 4 * (size_t(sy) * n + sx));
    std::memset(fill.marks, 0, pixels);
    fill.pendingCount = 0;
    fill.pendingCapacity = std::min(pixels, kMaxPending);
    fill.visits = 0;

    paint(sx, sy);
    // Neighbours clamped to 0..N: a coordinate of N is then rejected by the visit.
    auto clampSide = [n](int v) { return std::clamp(v, 0, n); };
    visit(clampSide(sx - 1), sy);
    visit(sx, clampSide(sy - 1));
    visit(sx, clampSide(sy + 1));
    visit(clampSide(sx + 1), sy);
    for (size_t k = 0; k < fill.pendingCount; ++k) {
        fill.visits = 0;
        visit(fill.pendingX[k], fill.pendingY[k]);
    }
}

}  // namespace texgen
