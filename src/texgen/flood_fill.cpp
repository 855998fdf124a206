// The flood fill: paints the 4-connected region around a seed whose brightness stays
// within a tolerance of the seed's. Each top-level visit paints about a hundred
// pixels directly and defers the rest to pending lists, which bounds the recursion.
#include <algorithm>
#include <cstring>

#include "texgen/layer_access.h"
#include "texgen/operators.h"

namespace texgen {

namespace {

// Every visit that defers comes from a painted pixel (three neighbours and the next
// column) or from the seed's four, so a fill defers at most 4 N^2 entries; a full fill
// of a uniform layer defers about N^2. The lists hold that bound up to N = 1024;
// deferrals beyond them are dropped (such a pixel may still be reached from another).
constexpr size_t kMaxPending = 4 * 1024 * 1024;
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

inline void paint(size_t p) {
    fill.marks[p] = 1;
    fill.pixels[4 * p + 0] = fill.blue;
    fill.pixels[4 * p + 1] = fill.green;
    fill.pixels[4 * p + 2] = fill.red;
}

void defer(int x, int y) {
    if (fill.pendingCount == fill.pendingCapacity) return;
    fill.pendingX[fill.pendingCount] = uint16_t(x);
    fill.pendingY[fill.pendingCount] = uint16_t(y);
    ++fill.pendingCount;
}

// Visits (x, y) and, while it gets painted, the pixels to its right. A neighbour that
// is outside the layer or already marked would return at once, so it is not called.
void visit(int x, int y) {
    const int n = fill.n;
    uint8_t* const marks = fill.marks;
    uint8_t* const pixels = fill.pixels;
    const int low = fill.reference - fill.tolerance, high = fill.reference + fill.tolerance;
    for (;; ++x) {
        if (x < 0 || x >= n || y < 0 || y >= n) return;
        const size_t p = size_t(y) * n + x;
        if (marks[p]) return;
        const int b = brightness(pixels + 4 * p);
        if (!(low < b && b < high)) return;
        if (++fill.visits >= kVisitsPerEntry) {
            defer(x, y);
            return;
        }
        const bool touches = (x + 1 <= n - 1 && marks[p + 1]) || (y + 1 <= n - 1 && marks[p + n]) ||
                             (y - 1 >= 0 && marks[p - n]) || (x - 1 >= 0 && marks[p - 1]);
        if (!touches) return;
        paint(p);
        if (x > 0 && !marks[p - 1]) visit(x - 1, y);
        if (y > 0 && !marks[p - n]) visit(x, y - 1);
        if (y + 1 < n && !marks[p + n]) visit(x, y + 1);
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
    fill.pendingCapacity = std::min(4 * pixels, kMaxPending);
    fill.visits = 0;

    paint(size_t(sy) * n + sx);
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
