// Reduces the device state to what shapes the generated pixel shader: the texture
// cascade, flat shading and the alpha test. Equal keys share one program; everything
// else travels as uniforms.
#include <cstring>

#include "gfx/gl_backend.h"

namespace gfx {

namespace {

constexpr DWORD kArgSelector = 0x0F;
constexpr DWORD kArgModifiers = 0x30;  // complement, alpha replicate

bool isTexture(DWORD arg) {
    return (arg & kArgSelector) == D3DTA_TEXTURE;
}

bool supportedOp(DWORD op) {
    return op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 || op == D3DTOP_MODULATE ||
           op == D3DTOP_ADD || op == D3DTOP_SUBTRACT || op == D3DTOP_BUMPENVMAP;
}

bool usesArg1(DWORD op) {
    return op != D3DTOP_SELECTARG2;
}
bool usesArg2(DWORD op) {
    return op != D3DTOP_SELECTARG1;
}

bool opReadsTexture(DWORD op, DWORD arg1, DWORD arg2) {
    return (usesArg1(op) && isTexture(arg1)) || (usesArg2(op) && isTexture(arg2));
}

DWORD withSelector(DWORD arg, DWORD selector) {
    return (arg & kArgModifiers) | selector;
}

// CURRENT is the diffuse colour until a stage writes it: one key for both.
DWORD colourArg(DWORD arg, int stage) {
    arg &= kArgSelector | kArgModifiers;
    return stage == 0 && (arg & kArgSelector) == D3DTA_CURRENT ? withSelector(arg, D3DTA_DIFFUSE)
                                                               : arg;
}

// With no texture on the stage, a TEXTURE argument reads the diffuse colour.
uint8_t alphaArg(DWORD arg, int stage, bool hasTexture) {
    arg = colourArg(arg, stage);
    if (!hasTexture && isTexture(arg)) arg = withSelector(arg, D3DTA_DIFFUSE);
    return uint8_t(arg);
}

void addStages(PipelineKey& key, const DeviceState& state) {
    for (int s = 0; s < kStageCount; ++s) {
        const DWORD* ts = state.textureStageStates[s];
        const DWORD op = ts[D3DTSS_COLOROP];
        // The cascade ends at the first disabled stage; an operation this device does not
        // offer ends it too.
        if (!supportedOp(op)) return;
        const bool hasTexture = state.textures[s] != nullptr;
        const DWORD arg1 = colourArg(ts[D3DTSS_COLORARG1], s);
        const DWORD arg2 = colourArg(ts[D3DTSS_COLORARG2], s);
        // A colour operation that needs a texture the stage does not have disables the stage.
        if (!hasTexture && (op == D3DTOP_BUMPENVMAP || opReadsTexture(op, arg1, arg2))) return;

        StageKey& stage = key.stages[s];
        stage.colorOp = uint8_t(op);
        stage.colorArg1 = uint8_t(arg1);
        stage.colorArg2 = uint8_t(arg2);
        const DWORD alphaOp = ts[D3DTSS_ALPHAOP];
        // A disabled alpha operation on an enabled stage keeps the alpha it receives.
        stage.alphaOp = uint8_t(
            supportedOp(alphaOp) && alphaOp != D3DTOP_BUMPENVMAP ? alphaOp : D3DTOP_DISABLE);
        stage.alphaArg1 = alphaArg(ts[D3DTSS_ALPHAARG1], s, hasTexture);
        stage.alphaArg2 = alphaArg(ts[D3DTSS_ALPHAARG2], s, hasTexture);
        stage.writesTemp = (ts[D3DTSS_RESULTARG] & kArgSelector) == D3DTA_TEMP;
        stage.samples = op == D3DTOP_BUMPENVMAP || opReadsTexture(op, arg1, arg2) ||
                        (stage.alphaOp != D3DTOP_DISABLE &&
                         opReadsTexture(stage.alphaOp, stage.alphaArg1, stage.alphaArg2));
        key.stageCount = uint8_t(s + 1);
    }
}

}  // namespace

PipelineKey makePipelineKey(const DeviceState& state) {
    PipelineKey key;
    std::memset(&key, 0, sizeof key);
    const DWORD* rs = state.renderStates;
    key.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER &&
        rs[D3DRS_ALPHAFUNC] < D3DCMP_ALWAYS)
        key.alphaFunc = uint8_t(rs[D3DRS_ALPHAFUNC]);
    addStages(key, state);
    return key;
}

}  // namespace gfx
