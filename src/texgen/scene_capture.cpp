// Operator 9: photographs a scene of the show into the texture being built. The
// frame is drawn and read back by whoever draws frames (gen.captureScene); the
// operator copies its colour into layer 1.
#include "texgen/operators.h"

namespace texgen {

void sceneCapture(OperatorRecord& op) {
    if (!gen.captureScene) return;
    const uint32_t* captured = gen.captureScene(op.opArgs[0], op.opArgs[1] & 255);
    if (!captured) return;
    const int n = gen.textureSize;
    uint8_t* target = layer(1);
    for (int64_t i = 0; i < int64_t(n) * n; ++i) {
        const uint32_t texel = captured[i];
        target[4 * i + 0] = uint8_t(texel);
        target[4 * i + 1] = uint8_t(texel >> 8);
        target[4 * i + 2] = uint8_t(texel >> 16);
    }
}

}  // namespace texgen
