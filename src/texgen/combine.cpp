// Operators that mix a second source into the colour: the weighted combination of two
// layers of the stack and the radial light.
#include <algorithm>
#include <cmath>

#include "texgen/layer_access.h"
#include "texgen/operators.h"

namespace texgen {
namespace {

// The combination of A weighted by wa and B weighted by wb, before limiting to
// 0..255. Unknown modes count as mode 0.
inline int combined(int mode, int a, int wa, int b, int wb) {
    switch (mode) {
        case 1:
            return a * wa / 256 - b * wb / 256;
        case 2:
            return b * wb / 256 - a * wa / 256;
        case 3:
            return a * wa * 4 / 256 * b * wb / 256 / 256;  // product with a gain of four
        case 4:
            return 2 * std::max(a * wa, b * wb) / 256;
        case 5:
            return 2 * std::min(a * wa, b * wb) / 256;
        default:
            return a * wa / 256 + b * wb / 256;
    }
}

}  // namespace

void combine(OperatorRecord& op) {
    const int* a = op.opArgs;
    const uint8_t* first = stackLayer(a[0]);
    const uint8_t* second = stackLayer(a[1]);
    const int wa = a[2];
    const int wb = a[3];
    const int mode = a[4];
    uint8_t* out = op.currentLayer;
    const size_t pixels = size_t(gen.textureSize) * gen.textureSize;
    for (size_t p = 0; p < 4 * pixels; p += 4)
        for (size_t k = p; k < p + 3; ++k)
            out[k] = uint8_t(std::clamp(combined(mode, first[k], wa, second[k], wb), 0, 255));
}

void radialLight(OperatorRecord& op) {
    const int* a = op.opArgs;
    const int n = gen.textureSize;
    const double cx = double(n) * a[0] / 256;
    const double cy = double(n) * a[1] / 256;
    const double radius = double(n) * a[5] / 256;
    const double strength = a[6];
    const double change[3] = {(a[4] - 128) * 1.984375, (a[3] - 128) * 1.984375,
                              (a[2] - 128) * 1.984375};
    const uint8_t* prev = previousLayer();
    for (int y = 0; y < n; ++y) {
        const double dy = y - cy;
        const size_t rowStart = size_t(y) * n * 4;
        for (int x = 0; x < n; ++x) {
            const double dx = x - cx;
            const double d = std::min(std::sqrt(dx * dx + dy * dy), radius);
            const double w = std::min((radius - d) * radius * strength / 1024 / (radius + 1), 1.0);
            const size_t at = rowStart + 4 * size_t(x);
            for (int k = 0; k < 3; ++k) {
                const double value = prev[at + k] + w * change[k];
                op.currentLayer[at + k] = uint8_t(std::clamp(value, 0.0, 255.0));
            }
        }
    }
}

}  // namespace texgen
