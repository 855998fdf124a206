// Operators that move pixels by a varying amount: sine warp, twirl, lens, displacement
// by another layer, per-channel shifts and zooms, and the zoom blur.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "texgen/layer_access.h"
#include "texgen/operators.h"

namespace texgen {
namespace {

constexpr double kSineWarpStep = 0.000545138888888889;
constexpr double kTwirlStep = 0.024531250000000004;

struct Point {
    double x, y;
};

// Each pixel of the disc of `radius` around (cx, cy) takes its colour from the
// previous layer at the point `from(dx, dy, distance)` names, when that point lies on
// the layer; pixels outside the disc keep the copy.
template <class From>
void remapDisc(OperatorRecord& op, int cx, int cy, int radius, From from) {
    const int n = gen.textureSize;
    const uint8_t* prev = previousLayer();
    const int x0 = std::max(cx - radius, 0);
    const int x1 = std::min(cx + radius, n - 1);
    for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, n - 1); ++y) {
        const int dy = y - cy;
        uint8_t* out = op.currentLayer + size_t(y) * n * 4;
        for (int x = x0; x <= x1; ++x) {
            const int dx = x - cx;
            // d <= R exactly when d^2 <= R^2: the square root is correctly rounded.
            if (dx * dx + dy * dy > radius * radius) continue;
            const Point p = from(dx, dy, std::sqrt(double(dx * dx + dy * dy)));
            if (p.x >= 0 && p.x < n && p.y >= 0 && p.y < n)
                copyColour(out + 4 * x, prev + (size_t(int(p.y)) * n + int(p.x)) * 4);
        }
    }
}

// Blends the three picked channel values towards their grey: saturation 255 keeps
// them, 0 leaves only the grey.
inline void saturationMix(uint8_t* out, int b, int g, int r, int saturation) {
    const int grey = (b + g + r) * (255 - saturation) / 765;
    out[0] = uint8_t(grey + saturation * b / 255);
    out[1] = uint8_t(grey + saturation * g / 255);
    out[2] = uint8_t(grey + saturation * r / 255);
}

// Moves every pixel by the first two bytes of the same pixel of a map layer, centred
// on N/2 and scaled by amount / 128, plus an offset.
void displaceLayer(OperatorRecord& op, int mapNumber, int xAmount, int xOffset, int yAmount,
                   int yOffset) {
    const int n = gen.textureSize;
    const int h = n / 2;
    const uint8_t* map = stackLayer(mapNumber);
    const uint8_t* prev = previousLayer();
    for (int y = 0; y < n; ++y) {
        const size_t rowStart = size_t(y) * n * 4;
        for (int x = 0; x < n; ++x) {
            const size_t at = rowStart + 4 * size_t(x);
            const int c = wrap(x + (map[at] - h) * xAmount / 128 + xOffset, n);
            const int r = wrap(y + (map[at + 1] - h) * yAmount / 128 + yOffset, n);
            copyColour(op.currentLayer + at, prev + (size_t(r) * n + c) * 4);
        }
    }
}

}  // namespace

void sineWarp(OperatorRecord& op) {
    const int* a = op.opArgs;
    const int n = gen.textureSize;
    const int rowAmp = n * a[0] / 256;
    const int colAmp = n * a[2] / 256;
    const int fx = a[1] * 256 / n;
    const int fy = a[3] * 256 / n;
    static double rowShift[kMaxSide];
    for (int x = 0; x < n; ++x) rowShift[x] = std::sin(x * fx * kSineWarpStep) * rowAmp;
    const uint8_t* prev = previousLayer();
    for (int y = 0; y < n; ++y) {
        const int s = int(std::sin(y * fy * kSineWarpStep) * colAmp);
        uint8_t* out = op.currentLayer + size_t(y) * n * 4;
        for (int x = 0; x < n; ++x) {
            const int r = wrap(int(rowShift[x] + y), n);
            const int c = wrap(s + x, n);
            copyColour(out + 4 * x, prev + (size_t(r) * n + c) * 4);
        }
    }
}

void twirl(OperatorRecord& op) {
    copyPrevious(op);
    const int* a = op.opArgs;
    const int n = gen.textureSize;
    const int cx = n * a[0] / 256;
    const int cy = n * a[1] / 256;
    const int radius = n * a[4] / 256;
    // Radius 0 has no twist defined at its one pixel: keep the copy.
    if (radius <= 0) return;
    remapDisc(op, cx, cy, radius, [&](int dx, int dy, double d) {
        const double angle = std::atan2(double(dy), double(dx)) +
                             ((a[2] - 128) + (radius - d) / radius * (a[3] - 128)) * kTwirlStep;
        return Point{d * std::cos(angle) + cx, d * std::sin(angle) + cy};
    });
}

void lens(OperatorRecord& op) {
    copyPrevious(op);
    const int* a = op.opArgs;
    const int n = gen.textureSize;
    const int cx = n * a[0] / 256;
    const int cy = n * a[1] / 256;
    int radius = n * a[3] / 256;
    if (radius == 0) radius = 1;
    // Single precision, each step rounded; g is a real quotient, in steps of 1/32.
    const float g = float(a[2] * 4 - 512) / 128.0f;
    // g = 0 maps every pixel onto itself.
    if (g == 0) return;
    const float r = float(radius);
    remapDisc(op, cx, cy, radius, [&](int dx, int dy, double d) {
        const float f = (r - float(d)) * g / r + 1.0f;
        return Point{f * float(dx) + float(cx), f * float(dy) + float(cy)};
    });
}

void displace(OperatorRecord& op) {
    displaceLayer(op, op.opArgs[0], op.opArgs[1], 0, op.opArgs[2], 0);
}

void displaceOffset(OperatorRecord& op) {
    const int* a = op.opArgs;
    displaceLayer(op, a[0], a[1], a[2], a[3], a[4]);
}

void channelShift(OperatorRecord& op) {
    const int* a = op.opArgs;
    const int n = gen.textureSize;
    const size_t pixels = size_t(n) * n;
    const size_t z0 = size_t(a[0]) * n / 256;
    const size_t z1 = size_t(a[1]) * n / 256;
    const size_t z2 = size_t(a[2]) * n / 256;
    const uint8_t* prev = previousLayer();
    // The offsets run along memory; past the layer's last pixel they continue at its
    // first one.
    auto inLayer = [pixels](size_t p) { return p < pixels ? p : p % pixels; };
    for (size_t p = 0; p < pixels; ++p) {
        const uint8_t* px = prev + 4 * p;
        const int b = prev[4 * inLayer(p + z0 * px[0] / 64)];
        const int g = prev[4 * inLayer(p + z1 * px[1] / 64) + 1];
        const int r = prev[4 * inLayer(p + z2 * px[2] / 64) + 2];
        saturationMix(op.currentLayer + 4 * p, b, g, r, a[3]);
    }
}

void channelZoom(OperatorRecord& op) {
    const int* a = op.opArgs;
    const int n = gen.textureSize;
    const int c = n / 2;
    const int zoom[3] = {a[0] * n / 256, a[1] * n / 256, a[2] * n / 256};
    const uint8_t* prev = previousLayer();
    auto clampSide = [n](int v) { return v < 0 ? 0 : v > n - 1 ? n - 1 : v; };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const uint8_t* px = prev + (size_t(y) * n + x) * 4;
            int value[3];
            for (int k = 0; k < 3; ++k) {
                // Integer quotients through doubles: both operands are below 2^31 and a
                // quotient that is not whole lies at least 1 / f from the next whole
                // number, far beyond the rounding, so the truncation is the same.
                const double f = px[k] * zoom[k] + 65536;
                const int sx = clampSide(c + int((x - c) * 65536 / f));
                const int sy = clampSide(c + int((y - c) * 65536 / f));
                value[k] = prev[(size_t(sy) * n + sx) * 4 + k];
            }
            saturationMix(op.currentLayer + (size_t(y) * n + x) * 4, value[0], value[1], value[2],
                          a[3]);
        }
    }
}

void zoomBlur(OperatorRecord& op) {
    copyPrevious(op);
    if (!scratchFits()) return;
    const int* a = op.opArgs;
    const int n = gen.textureSize;
    const int c = n / 2;
    // Sample position per column (and, alike, per row); 0 marks a pixel left alone.
    static int source[kMaxSide];
    for (int i = 0; i < n; ++i) {
        const int s = int(c + (i - c) * (255 - a[1]) * (1.0 / 255));
        source[i] = s > 0 && s < n ? s : 0;
    }
    const uint8_t* s = scratchLayer(0);
    const ptrdiff_t stride = ptrdiff_t(n) * 4;
    for (int pass = 0; pass < a[0]; ++pass) {
        std::memcpy(scratchLayer(0), op.currentLayer, layerBytes());
        for (int y = 0; y < n; ++y) {
            if (!source[y]) continue;
            uint8_t* out = op.currentLayer + size_t(y) * stride;
            const uint8_t* sourceRow = s + size_t(source[y]) * stride;
            for (int x = 0; x < n; ++x) {
                if (!source[x]) continue;
                // At the last row the pixel below lies past the layer, in the scratch
                // memory that follows it.
                const uint8_t* at = sourceRow + 4 * size_t(source[x]);
                for (int k = 0; k < 3; ++k)
                    out[4 * x + k] = uint8_t((4 * out[4 * x + k] + at[k + 4] + at[k - 4] +
                                              at[k + stride] + at[k - stride]) >>
                                             3);
            }
        }
    }
}

}  // namespace texgen
