// Operators that move the whole picture: rotation and zoom, stamping a rotated copy of
// another layer, wrap-around scrolling with flips, accumulated rotated copies, tiling
// and the edge cross-fade for seamless tiles.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "texgen/layer_access.h"
#include "texgen/operators.h"
#include "texgen/packed_pixels.h"
#include "texgen/vector_lanes.h"

namespace texgen {
namespace {

// Degrees to radians with 3.14 for pi, as the stored textures were made.
constexpr double kDegToRad314 = 0.017444444444444446;
constexpr double kDegToRad = 0.017453292519943295;

// Writes into the colour bytes of `dst` the picture of `src` rotated by angle x 1.40625
// degrees and zoomed about the centre; where the source falls outside, black.
void rotateZoom(const uint8_t* src, uint8_t* dst, int a1, int a2, int angle, int zoom, int scaleX,
                int scaleY) {
    const int n = gen.textureSize;
    const int h = n / 2;
    const int ox = int(-double(255 - a1) * n / 256);
    const int oy = int(-double(255 - a2) * n / 256);
    const int u0 = int(double((-h - ox) * zoom) / 64);
    const int v0 = int(double((-h - oy) * zoom) / 64);
    const double deg = angle * 1.40625;
    const double theta = deg * kDegToRad314;
    const double phi = (deg - 45) * kDegToRad314;
    const double cosT = std::cos(theta);
    const double sinT = std::sin(theta);
    const double du = zoom * cosT / 64;
    const double dv = zoom * sinT / 64;
    double rowX = h + zoom * n * 0.0109375 * std::sin(phi) + u0 * cosT - v0 * sinT;
    double rowY = h - zoom * n * 0.0109375 * std::cos(phi) + v0 * cosT + u0 * sinT;
    for (int y = 0; y < n; ++y) {
        uint8_t* out = dst + size_t(y) * n * 4;
        double X = rowX;
        double Y = rowY;
        for (int x = 0; x < n; ++x, out += 4) {
            const double px = scaleX * X / 64;
            const double py = scaleY * Y / 64;
            if (px >= 0 && px < n && py >= 0 && py < n) {
                copyColour(out, src + (size_t(int(py)) * n + int(px)) * 4);
            } else {
                out[0] = out[1] = out[2] = 0;
            }
            X += du;
            Y += dv;
        }
        rowX -= dv;
        rowY += du;
    }
}

// Copies the previous layer, then moves its colour by a wrap-around shift; modes 1..3
// mirror the destination horizontally, vertically or both, other modes keep the copy.
void scrollLayer(OperatorRecord& op, int a1, int a2, int mode) {
    copyPrevious(op);
    if (mode < 0 || mode > 3) return;
    const int n = gen.textureSize;
    const int sx = (a1 + 1) * n / 256;
    const int sy = 2 * (n - n / 2 - (a2 + 1) * n / 256);
    const uint8_t* prev = previousLayer();
    for (int y = 0; y < n; ++y) {
        const uint8_t* source = prev + size_t(wrap(y + sy, n)) * n * 4;
        uint8_t* out = op.currentLayer + size_t(mode & 2 ? n - 1 - y : y) * n * 4;
        int c = wrap(sx, n);
        if (mode & 1) {
            for (int x = n - 1; x >= 0; --x) {
                copyColour(out + 4 * x, source + 4 * c);
                if (++c == n) c = 0;
            }
        } else {
            for (int x = 0; x < n; ++x) {
                copyColour(out + 4 * x, source + 4 * c);
                if (++c == n) c = 0;
            }
        }
    }
}

// `spin` works in square tiles: per angle, the samples of one tile come from a small
// turned square of the image, which stays in the cache while the tile's rows take it.
constexpr int kSpinTile = 32;

// One tile of `spin` (columns and rows from x0, y0): starts from black with the pixel's
// own alpha, then for every angle takes the pixel of `image` that the turn about the
// centre brings there. Mode 0 adds all four bytes (the sums saturate once at the end,
// which equals saturating every step); mode 1 keeps the brightest colour bytes. Both
// give the same whatever the order of the angles.
template <int W, int kMode>
[[gnu::always_inline]] inline void spinTile(const uint8_t* image, uint8_t* out, int x0, int y0,
                                            const double* cosines, const double* sines,
                                            int angles) {
    const int n = gen.textureSize;
    const int g = n / 2;
    // Mode 0: bytes 0 and 2, and bytes 1 and 3, as 16-bit sums (24 samples fit).
    // Mode 1: the pixel itself.
    uint32_t evens[kSpinTile][kSpinTile], odds[kSpinTile][kSpinTile];
    for (int ty = 0; ty < kSpinTile; ++ty)
        for (int tx = 0; tx < kSpinTile; ++tx) {
            const uint32_t alpha = image[(size_t(y0 + ty) * n + x0 + tx) * 4 + 3];
            evens[ty][tx] = kMode == 0 ? 0 : alpha << 24;
            odds[ty][tx] = alpha << 16;
        }
    Doubles<W> laneNumbers;
    for (int l = 0; l < W; ++l) laneNumbers[l] = l;
    for (int i = 0; i < angles; ++i) {
        const double cosT = cosines[i];
        const double sinT = sines[i];
        for (int ty = 0; ty < kSpinTile; ++ty) {
            const double rowSin = sinT * (y0 + ty - g);
            const double rowCos = cosT * (y0 + ty - g);
            // Where each column samples; outside the layer (sample 0) it reads pixel 0
            // and keeps none of it.
            uint32_t at[kSpinTile], keep[kSpinTile];
            for (int tx = 0; tx < kSpinTile; tx += W) {
                const Doubles<W> hx = laneNumbers + (x0 + tx - g);
                const Doubles<W> sx = g + (hx * cosT - rowSin);
                const Doubles<W> sy = g + (hx * sinT + rowCos);
                // 0 < sx < n and 0 < sy < n; the tests are summed, as and-ing them makes
                // the compiler go lane by lane.
                const Lanes<W> tests = (sx > 0) + (sx < n) + (sy > 0) + (sy < n);
                const Int32s<W> inside = __builtin_convertvector(tests, Int32s<W>) == -4;
                const Int32s<W> index = __builtin_convertvector(sy, Int32s<W>) * n +
                                        __builtin_convertvector(sx, Int32s<W>);
                const Int32s<W> chosen = index & inside;
                std::memcpy(at + tx, &chosen, sizeof chosen);
                std::memcpy(keep + tx, &inside, sizeof inside);
            }
            for (int tx = 0; tx < kSpinTile; ++tx) {
                const uint32_t sample = loadPixel(image + size_t(at[tx]) * 4) & keep[tx];
                if (kMode == 0) {
                    evens[ty][tx] += sample & 0x00FF00FFu;
                    odds[ty][tx] += (sample >> 8) & 0x00FF00FFu;
                } else {
                    uint32_t m = evens[ty][tx];
                    for (int k = 0; k < 24; k += 8)
                        m = (m & ~(0xFFu << k)) | std::max(m & (0xFFu << k), sample & (0xFFu << k));
                    evens[ty][tx] = m;
                }
            }
        }
    }
    for (int ty = 0; ty < kSpinTile; ++ty)
        for (int tx = 0; tx < kSpinTile; ++tx) {
            uint32_t pixel = evens[ty][tx];
            if (kMode == 0) {
                const uint32_t e = evens[ty][tx], o = odds[ty][tx];
                pixel = std::min(e & 0xFFFFu, 255u) | std::min(o & 0xFFFFu, 255u) << 8 |
                        std::min(e >> 16, 255u) << 16 | std::min(o >> 16, 255u) << 24;
            }
            storePixel(out + (size_t(y0 + ty) * n + x0 + tx) * 4, pixel);
        }
}

// All tiles of the layer, W columns at a time: 8 with 512-bit vectors,
// kBaselineLanes otherwise.
template <int W>
[[gnu::always_inline]] inline void spinTiles(const uint8_t* image, uint8_t* out, int mode,
                                             const double* cosines, const double* sines,
                                             int angles) {
    const int n = gen.textureSize;
    for (int y = 0; y < n; y += kSpinTile)
        for (int x = 0; x < n; x += kSpinTile) {
            if (mode == 0)
                spinTile<W, 0>(image, out, x, y, cosines, sines, angles);
            else
                spinTile<W, 1>(image, out, x, y, cosines, sines, angles);
        }
}

[[gnu::target("avx512f")]] void spinTilesWide(const uint8_t* image, uint8_t* out, int mode,
                                              const double* cosines, const double* sines,
                                              int angles) {
    spinTiles<8>(image, out, mode, cosines, sines, angles);
}
void spinTilesBaseline(const uint8_t* image, uint8_t* out, int mode, const double* cosines,
                       const double* sines, int angles) {
    spinTiles<kBaselineLanes>(image, out, mode, cosines, sines, angles);
}

}  // namespace

void rotoZoom(OperatorRecord& op) {
    const int* a = op.opArgs;
    rotateZoom(previousLayer(), op.currentLayer, a[0], a[1], a[2], a[3], a[4], a[5]);
}

void rotoStamp(OperatorRecord& op) {
    copyPrevious(op);
    if (!scratchFits()) return;
    const int* a = op.opArgs;
    uint8_t* source = scratchLayer(0);
    uint8_t* stamp = scratchLayer(1);
    std::memcpy(source, stackLayer(std::max(a[2], 1)), layerBytes());
    rotateZoom(source, stamp, a[0], a[1], a[4], a[3], 64, 64);
    uint8_t* out = op.currentLayer;
    for (size_t i = 0; i < layerBytes(); i += 4)
        storePixel(out + i, addSaturated(loadPixel(out + i), loadPixel(stamp + i) & 0x00FFFFFFu));
}

void scroll(OperatorRecord& op) {
    scrollLayer(op, op.opArgs[0], op.opArgs[1], op.opArgs[2]);
}

void spin(OperatorRecord& op) {
    const int* a = op.opArgs;
    scrollLayer(op, a[0], a[1], 0);
    if (!scratchFits()) return;
    const int mode = a[3];
    const int step = std::max(a[2] * 360 / 256, 15);
    double cosines[24], sines[24];
    int angles = 0;
    if (mode == 0 || mode == 1) {  // other modes add nothing
        for (int e = 0; e < 360; e += step) {
            const double t = e * kDegToRad;
            cosines[angles] = std::cos(t);
            sines[angles] = std::sin(t);
            ++angles;
        }
    }
    if (hasWideVectors())
        spinTilesWide(op.currentLayer, scratchLayer(0), mode, cosines, sines, angles);
    else
        spinTilesBaseline(op.currentLayer, scratchLayer(0), mode, cosines, sines, angles);
    std::memcpy(op.currentLayer, scratchLayer(0), layerBytes());
}

void tile(OperatorRecord& op) {
    copyPrevious(op);
    const int n = gen.textureSize;
    const int repeat = op.opArgs[0] + 1;
    const uint8_t* prev = previousLayer();
    for (int y = 0; y < n; ++y) {
        const uint8_t* source = prev + size_t(int64_t(repeat) * y % n) * n * 4;
        uint8_t* out = op.currentLayer + size_t(y) * n * 4;
        int c = 0;
        for (int x = 0; x < n; ++x) {
            copyColour(out + 4 * x, source + 4 * c);
            c += repeat;
            if (c >= n) c %= n;
        }
    }
}

void mirrorFade(OperatorRecord& op) {
    copyPrevious(op);
    const int n = gen.textureSize;
    const int w = op.opArgs[0] * n / 512;
    const int direction = op.opArgs[1];
    if (w <= 0 || w > n / 2 || (direction != 0 && direction != 1)) return;
    uint8_t* img = op.currentLayer;
    // Blends the pair at depth j: both become their average at the edge, fading back
    // to their own values at depth w.
    auto blend = [w](uint8_t* near, uint8_t* far, int j) {
        for (int k = 0; k < 3; ++k) {
            const int a = near[k];
            const int b = far[k];
            const int f = (w - j) * ((a + b) >> 1) / w;
            near[k] = uint8_t(f + j * a / w);
            far[k] = uint8_t(f + j * b / w);
        }
    };
    if (direction == 0) {
        for (int y = 0; y < n; ++y) {
            uint8_t* row = img + size_t(y) * n * 4;
            for (int j = 0; j < w; ++j) blend(row + 4 * j, row + 4 * (n - 1 - j), j);
        }
    } else {
        for (int j = 0; j < w; ++j) {
            uint8_t* top = img + size_t(j) * n * 4;
            uint8_t* bottom = img + size_t(n - 1 - j) * n * 4;
            for (int x = 0; x < n; ++x) blend(top + 4 * x, bottom + 4 * x, j);
        }
    }
}

}  // namespace texgen
