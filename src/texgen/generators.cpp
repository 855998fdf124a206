// Pattern generators: cells, sine plasma, checkerboard, value noise, gradient.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/random.h"
#include "texgen/layer_access.h"
#include "texgen/operators.h"

namespace texgen {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// Octaves 1, 2, 4 .. 128 below an octave limit of at most 255.
constexpr int kMaxOctaves = 8;

// Working tables of the generators (per column and per row), filled per run.
struct GeneratorTables {
    double plasmaColumn[kMaxSide];
    double plasmaRow[kMaxSide];
    uint8_t checkerColumn[kMaxSide];
    // Value noise: per octave and column the cell index and the fraction.
    int32_t noiseCell[kMaxOctaves][kMaxSide];
    int32_t noiseFraction[kMaxOctaves][kMaxSide];
    int32_t noiseSpan[kMaxOctaves];
    float noiseContribution[kMaxOctaves][256];
    float noiseSum[kMaxSide];
};

GeneratorTables tables;

inline void setGrey(uint8_t* pixel, uint8_t v) {
    pixel[0] = pixel[1] = pixel[2] = v;
}

inline int clampToSide(int v, int n) {
    return v < 0 ? 0 : (v > n ? n : v);
}

}  // namespace

void cells(OperatorRecord& op) {
    const int n = gen.textureSize;
    uint8_t* out = op.currentLayer;
    const int spread = op.opArgs[1] * n / 256;
    const int scale = op.opArgs[2] * 256 / n;
    const int points = (op.opArgs[3] & 255) / 8;  // arguments are bytes: at most 31
    const int step = op.opArgs[0] + 1222;

    // Centre offsets; a point count below four reads entries past the computed ones,
    // which count as 0.
    double offsets[2 * 31 + 4] = {};
    for (int k = 0; k < 2 * points; ++k)
        offsets[k] = spread * std::sin((k * step / 50) * kRadiansPerDegree);

    const size_t pixels = size_t(n) * n;
    for (size_t p = 0; p < pixels; ++p) setGrey(out + 4 * p, 255);

    const int radius = scale > 10 ? 8160 / scale : n;
    const double radiusSquared = double(radius) * radius;
    for (int p = 0; p < points; ++p) {
        double cx = n / 2 - offsets[p];
        double cy = n / 2 - offsets[p + 4];
        if (cx > n - 1) cx -= n - 1;
        if (cx < 0) cx += n - 1;
        if (cy > n - 1) cy -= n - 1;
        if (cy < 0) cy += n - 1;
        const int rowEnd = clampToSide(int(cx + radius), n);
        for (int i = clampToSide(int(cx - radius), n); i < rowEnd; ++i) {
            const double dy = i - cx + 1;
            const double dySquared = dy * dy;
            const int h = int(std::sqrt(std::max(radiusSquared - dySquared, 0.0)));
            // The last column may be N: like every pixel it is addressed as row * N +
            // column, so it lands on column 0 of the next row (never past the layer).
            const int first = clampToSide(int(cy - h) + 1, n);
            int last = clampToSide(int(cy + h), n);
            if (i == n - 1 && last == n) last = n - 1;
            uint8_t* row = out + size_t(i) * n * 4;
            for (int j = first; j <= last; ++j) {
                const double dx = j - cy;
                const int d = int(std::sqrt(dx * dx + dySquared) * scale);
                const uint8_t v = uint8_t((d & 0xFFFF) >> 5);
                uint8_t* pixel = row + 4 * j;
                if (v < pixel[0])
                    setGrey(pixel, v);
                else
                    setGrey(pixel, pixel[0]);
            }
        }
    }
}

void sinePlasma(OperatorRecord& op) {
    const int n = gen.textureSize;
    uint8_t* out = op.currentLayer;
    // The frequencies a / 64 are single-precision values, but they and the phase sums
    // are exact in either precision.
    const double fx = op.opArgs[0] / 64.0, fy = op.opArgs[2] / 64.0;
    const double w = 2 * std::numbers::pi / n;
    for (int i = 0; i < n; ++i) {
        tables.plasmaColumn[i] = 63.5 * std::sin((fx * (n - i) + op.opArgs[1]) * w);
        tables.plasmaRow[i] = 63.5 * std::sin((fy * (n - i) + op.opArgs[3]) * w);
    }
    for (int y = 0; y < n; ++y) {
        const double rowTerm = tables.plasmaRow[y];
        uint8_t* row = out + size_t(y) * n * 4;
        for (int x = 0; x < n; ++x) {
            // Round to nearest, ties to even (63.5 -> 64, 190.5 -> 190).
            const double value = std::nearbyint(tables.plasmaColumn[x] + rowTerm + 127);
            setGrey(row + 4 * x, uint8_t(int(value)));
        }
    }
}

void checker(OperatorRecord& op) {
    const int n = gen.textureSize;
    uint8_t* out = op.currentLayer;
    const int cellWidth = std::clamp((op.opArgs[0] + 1) * n / 256, 1, n);
    const int cellHeight = std::clamp((op.opArgs[1] + 1) * n / 256, 1, n);
    for (int x = 0; x < n; ++x) tables.checkerColumn[x] = uint8_t((x / cellWidth) & 1);
    for (int y = 0; y < n; ++y) {
        const uint8_t band = uint8_t((y / cellHeight) & 1);
        uint8_t* row = out + size_t(y) * n * 4;
        for (int x = 0; x < n; ++x)
            setGrey(row + 4 * x, (tables.checkerColumn[x] ^ band) ? 255 : 0);
    }
}

namespace {

// One octave's sample position along an axis: U = (x - h) / s + h + o, computed in
// single precision, split into the cell and the fraction in units of 2^-23 (U >= 1,
// so its fraction is always such a multiple).
inline void noisePosition(int x, int h, int s, int octave, int32_t& cell, int32_t& fraction) {
    const float u = float(x - h) / float(s) + float(h) + float(octave);
    cell = int32_t(u);
    fraction = int32_t((u - float(cell)) * 8388608.0f);
}

// Linear blend a * (1 - f) + b * f, truncated, with f = fraction / 2^23; the products
// are exact in double, so the integer form gives the same result. |b - a| * fraction
// stays below 255 * 2^23 < 2^31.
inline int32_t blend(int32_t a, int32_t b, int32_t fraction) {
    return a + ((b - a) * fraction >> 23);
}

// Adds one octave's contribution for row y into tables.noiseSum. `Checked` reads bytes
// past the noise table as 0 (only when the table does not fit the scratch memory).
template <bool Checked>
void noiseOctaveRow(int n, int y, int octave, const uint8_t* noise, size_t stored) {
    int32_t rowCell, rowFraction;
    noisePosition(y, n / 2, tables.noiseSpan[octave], 1 << octave, rowCell, rowFraction);
    const size_t top = size_t(rowCell) * n;
    const size_t bottom = top + n;
    auto at = [&](size_t index) -> int32_t {
        if constexpr (Checked) return index < stored ? noise[index] : 0;
        return noise[index];
    };
    const int32_t* cell = tables.noiseCell[octave];
    const int32_t* fraction = tables.noiseFraction[octave];
    const float* contribution = tables.noiseContribution[octave];
    for (int x = 0; x < n; ++x) {
        const size_t c = size_t(cell[x]);
        const int32_t f = fraction[x];
        const int32_t upper = blend(at(top + c), at(top + c + 1), f);
        const int32_t lower = blend(at(bottom + c), at(bottom + c + 1), f);
        tables.noiseSum[x] += contribution[blend(upper, lower, rowFraction)];
    }
}

}  // namespace

void cloudNoise(OperatorRecord& op) {
    const int n = gen.textureSize;
    clearColour(op);
    const int detail = op.opArgs[0] * 2 + 16;
    const int limit = op.opArgs[2];
    const int seed = op.opArgs[1] == 1 ? 255 : op.opArgs[1];
    platform::srand(uint32_t(seed));

    // The table keeps rows of N + 256 bytes but is read with rows of N. What does not
    // fit the scratch memory is not stored, but the generator still advances.
    const size_t count = size_t(n + 256) * size_t(n + 256);
    const size_t stored = std::min(count, kScratchBytes);
    uint8_t* noise = gen.scratchBuffer;
    for (size_t t = 0; t < stored; ++t) noise[t] = uint8_t(platform::rand() + 47);
    for (size_t t = stored; t < count; ++t) platform::rand();
    if (limit <= 1) return;

    // Octave o = 2^k: span s = o * detail / limit (at least 1, an integer quotient),
    // and the contribution q * (o + 2) / limit of each blended value q, a real quotient
    // at single precision like the sum it goes into.
    int octaves = 0;
    for (int o = 1; o < limit && octaves < kMaxOctaves; o *= 2, ++octaves) {
        const int s = std::max(o * detail / limit, 1);
        tables.noiseSpan[octaves] = s;
        for (int x = 0; x < n; ++x)
            noisePosition(x, n / 2, s, o, tables.noiseCell[octaves][x],
                          tables.noiseFraction[octaves][x]);
        for (int q = 0; q < 256; ++q)
            tables.noiseContribution[octaves][q] = float(q * (o + 2)) / float(limit);
    }
    // The largest index read: U and V are below N + 128 + 1 for every octave.
    const bool checked = size_t(n + 130) * n + n + 130 >= stored;
    uint8_t* out = op.currentLayer;
    for (int y = 0; y < n; ++y) {
        std::fill(tables.noiseSum, tables.noiseSum + n, 0.0f);
        for (int k = 0; k < octaves; ++k) {
            if (checked)
                noiseOctaveRow<true>(n, y, k, noise, stored);
            else
                noiseOctaveRow<false>(n, y, k, noise, stored);
        }
        uint8_t* row = out + size_t(y) * n * 4;
        for (int x = 0; x < n; ++x)
            setGrey(row + 4 * x, uint8_t(std::min(int(tables.noiseSum[x]), 255)));
    }
}

void gradient(OperatorRecord& op) {
    const int n = gen.textureSize;
    uint8_t* out = op.currentLayer;
    const int* a = op.opArgs;
    for (int y = 0; y < n; ++y) {
        const double t = double(y) / n;
        const uint8_t red = uint8_t(int(a[3] * (1 - t) + a[0] * t));
        const uint8_t green = uint8_t(int(a[4] * (1 - t) + a[1] * t));
        const uint8_t blue = uint8_t(int(a[5] * (1 - t) + a[2] * t));
        uint8_t* row = out + size_t(y) * n * 4;
        for (int x = 0; x < n; ++x) {
            row[4 * x + 0] = blue;
            row[4 * x + 1] = green;
            row[4 * x + 2] = red;
        }
    }
}

}  // namespace texgen
