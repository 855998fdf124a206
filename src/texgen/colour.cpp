// Per-pixel colour and alpha operators.
#include <cstring>

#include "texgen/operators.h"

namespace texgen {

void clear(OperatorRecord& op) { std::memset(op.currentLayer, 0, layerBytes()); }

void clearColour(OperatorRecord& op) {
    const uint8_t* prev = previousLayer();
    uint8_t* out = op.currentLayer;
    const size_t pixels = size_t(gen.textureSize) * gen.textureSize;
    for (size_t i = 0; i < pixels; ++i) {
        out[4 * i + 0] = out[4 * i + 1] = out[4 * i + 2] = 0;
        out[4 * i + 3] = prev[4 * i + 3];
    }
}

}  // namespace texgen
