// Per-pixel colour and alpha operators. Those that start from the previous layer
// compute each pixel straight from it, which equals copying first and changing after.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "texgen/layer_access.h"
#include "texgen/operators.h"

namespace texgen {
namespace {

// out = f(previous) for every pixel as one 32-bit word (blue in the low byte).
template <typename F>
void mapPixels(OperatorRecord& op, F f) {
    const uint8_t* prev = previousLayer();
    uint8_t* out = op.currentLayer;
    const size_t bytes = layerBytes();
    for (size_t i = 0; i < bytes; i += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, prev + i, 4);
        pixel = f(pixel);
        std::memcpy(out + i, &pixel, 4);
    }
}

// Colour bytes through one 256-entry table per channel; alpha kept.
void mapColour(OperatorRecord& op, const uint8_t (&table)[3][256]) {
    const uint8_t* prev = previousLayer();
    uint8_t* out = op.currentLayer;
    const size_t bytes = layerBytes();
    for (size_t i = 0; i < bytes; i += 4) {
        out[i] = table[0][prev[i]];
        out[i + 1] = table[1][prev[i + 1]];
        out[i + 2] = table[2][prev[i + 2]];
        out[i + 3] = prev[i + 3];
    }
}

}  // namespace

void clear(OperatorRecord& op) {
    std::memset(op.currentLayer, 0, layerBytes());
}

void clearColour(OperatorRecord& op) {
    mapPixels(op, [](uint32_t p) { return p & 0xFF000000u; });
}

void alphaFromBlue(OperatorRecord& op) {
    mapPixels(op, [](uint32_t p) { return (p & 0x00FFFFFFu) | p << 24; });
}

void invertAlpha(OperatorRecord& op) {
    mapPixels(op, [](uint32_t p) { return p ^ 0xFF000000u; });
}

void opaque(OperatorRecord& op) {
    mapPixels(op, [](uint32_t p) { return p | 0xFF000000u; });
}

void invert(OperatorRecord& op) {
    mapPixels(op, [](uint32_t p) { return p ^ 0x00FFFFFFu; });
}

void channelScale(OperatorRecord& op) {
    // Factors a3, a2, a1 for blue, green, red; v x factor / 128 is exact, so the
    // truncation is a shift.
    const int factor[3] = {op.opArgs[2], op.opArgs[1], op.opArgs[0]};
    uint8_t table[3][256];
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 256; ++v) table[k][v] = uint8_t(std::min(factor[k] * v >> 7, 255));
    mapColour(op, table);
}

void hueWheelIndices(int hue, int index[3]) {
    const int h = 255 - hue;
    index[0] = h;
    index[1] = int(h + 85.33333333333333);
    if (index[1] > 255) index[1] -= 255;
    index[2] = int(h + 170.66666666666666);
    if (index[2] > 255) index[2] -= 255;
}

void hueRotate(OperatorRecord& op) {
    const int* a = op.opArgs;
    // Weights around the wheel: a ramp up, a plateau of 252, a ramp down. The last
    // four entries, which hue arguments 0..3, 85..88 and 170..173 read, stay 0 like
    // the run before them.
    double hueWheel[256] = {};
    for (int i = 42; i < 84; ++i) hueWheel[i] = 6 * (i - 42);
    for (int i = 84; i < 168; ++i) hueWheel[i] = 252;
    for (int i = 168; i < 210; ++i) hueWheel[i] = 252 - 6 * (i - 168);
    int index[3];
    hueWheelIndices(a[0], index);
    const double w0 = hueWheel[index[0]];
    const double w1 = hueWheel[index[1]];
    const double w2 = hueWheel[index[2]];
    const int bias = 2 * a[1] - 256;
    const int gain = 4 * a[2];
    // Every weight is a multiple of 6, so each weighted sum s is an exact integer
    // multiple of 6 (at most 3 x 255 x 252): the mix reads its result from a table.
    static uint8_t scaled[3 * 255 * 42 + 1];
    for (int i = 0; i <= 3 * 255 * 42; ++i) {
        const double v = (6.0 * i * (1.0 / 252) * 0.5 + bias) * gain * (1.0 / 256);
        scaled[i] = uint8_t(std::clamp(v, 0.0, 255.0));
    }
    const int k0 = int(w0) / 6, k1 = int(w1) / 6, k2 = int(w2) / 6;
    const uint8_t* prev = previousLayer();
    uint8_t* out = op.currentLayer;
    const size_t bytes = layerBytes();
    for (size_t i = 0; i < bytes; i += 4) {
        const int b = prev[i], g = prev[i + 1], r = prev[i + 2];
        out[i] = scaled[b * k2 + g * k1 + r * k0];
        out[i + 1] = scaled[g * k0 + b * k1 + r * k2];
        out[i + 2] = scaled[r * k1 + g * k2 + b * k0];
        out[i + 3] = prev[i + 3];
    }
}

void sineColour(OperatorRecord& op) {
    const int* a = op.opArgs;
    // Frequencies a3, a2, a1 for blue, green, red, scaled by a4 x 2^-19.
    const int frequency[3] = {a[2], a[1], a[0]};
    uint8_t table[3][256];
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 256; ++v)
            table[k][v] =
                uint8_t(std::sin(frequency[k] * v * a[3] * 1.9073486328125e-06) * 127 + 128);
    mapColour(op, table);
}

}  // namespace texgen
