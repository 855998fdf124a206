// Reduces the device state to what shapes the fixed-function shaders. Equal keys share
// one program; everything that only changes numbers (matrices, colours, fog distances)
// stays out of the key and travels as uniforms.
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

// With no texture on the stage, a TEXTURE argument reads the diffuse colour.
uint8_t alphaArg(DWORD arg, bool hasTexture) {
    arg &= kArgSelector | kArgModifiers;
    if (!hasTexture && isTexture(arg)) arg = (arg & kArgModifiers) | D3DTA_DIFFUSE;
    return uint8_t(arg);
}

uint8_t coordSource(DWORD index, bool positionOnly) {
    switch (index >> 16) {
        case 0:
            // The vertex carries one coordinate set.
            return (index & 0xFFFF) == 0 && !positionOnly ? kCoordVertex : kCoordZero;
        case D3DTSS_TCI_CAMERASPACENORMAL >> 16:
            return kCoordNormal;
        case D3DTSS_TCI_CAMERASPACEPOSITION >> 16:
            return kCoordPosition;
        case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16:
            return kCoordReflection;
        case D3DTSS_TCI_SPHEREMAP >> 16:
            return kCoordSphereMap;
        default:
            return kCoordZero;
    }
}

void addStages(PipelineKey& key, const DeviceState& state, bool positionOnly) {
    for (int s = 0; s < kStageCount; ++s) {
        const DWORD* ts = state.textureStageStates[s];
        const DWORD op = ts[D3DTSS_COLOROP];
        // The cascade ends at the first disabled stage; an operation this device does not
        // offer ends it too.
        if (!supportedOp(op)) return;
        const bool hasTexture = state.textures[s] != nullptr;
        const DWORD arg1 = ts[D3DTSS_COLORARG1] & (kArgSelector | kArgModifiers);
        const DWORD arg2 = ts[D3DTSS_COLORARG2] & (kArgSelector | kArgModifiers);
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
        stage.alphaArg1 = alphaArg(ts[D3DTSS_ALPHAARG1], hasTexture);
        stage.alphaArg2 = alphaArg(ts[D3DTSS_ALPHAARG2], hasTexture);
        stage.writesTemp = (ts[D3DTSS_RESULTARG] & kArgSelector) == D3DTA_TEMP;
        stage.samples = op == D3DTOP_BUMPENVMAP || opReadsTexture(op, arg1, arg2) ||
                        (stage.alphaOp != D3DTOP_DISABLE &&
                         opReadsTexture(stage.alphaOp, stage.alphaArg1, stage.alphaArg2));
        if (stage.samples) {
            stage.coordSource = coordSource(ts[D3DTSS_TEXCOORDINDEX], positionOnly);
            const DWORD count = ts[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF;
            stage.coordCount = uint8_t(count <= D3DTTFF_COUNT4 ? count : 0);
        }
        key.stageCount = uint8_t(s + 1);
    }
}

}  // namespace

PipelineKey makePipelineKey(const DeviceState& state, bool positionOnly) {
    PipelineKey key;
    std::memset(&key, 0, sizeof key);
    const DWORD* rs = state.renderStates;
    key.lighting = rs[D3DRS_LIGHTING] != 0;
    key.normalize = rs[D3DRS_NORMALIZENORMALS] != 0;
    if (key.lighting) {
        for (UINT i = 0; i < DeviceState::kLightCount; ++i) {
            if (!state.lightEnabled[i]) continue;
            // Spot lights are lit as point lights (no cone).
            if (state.lights[i].Type != D3DLIGHT_DIRECTIONAL)
                key.pointLights |= uint8_t(1u << key.lightCount);
            ++key.lightCount;
        }
        // Without lighting the specular colour is black, so adding it changes nothing.
        key.specular = rs[D3DRS_SPECULARENABLE] != 0;
        key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
        // A material colour taken from a vertex colour the vertex lacks falls back to the
        // material; the only vertex colour there is is the diffuse one (COLOR1).
        if (rs[D3DRS_COLORVERTEX] && !positionOnly) {
            const D3DRENDERSTATETYPE sources[4] = {
                D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE,
                D3DRS_SPECULARMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE};
            for (int i = 0; i < 4; ++i)
                if (rs[sources[i]] == D3DMCS_COLOR1) key.materialFromVertex |= uint8_t(1u << i);
        }
    }
    key.fog = rs[D3DRS_FOGENABLE] != 0 && rs[D3DRS_FOGVERTEXMODE] == D3DFOG_LINEAR;
    key.rangeFog = key.fog && rs[D3DRS_RANGEFOGENABLE] != 0;
    key.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER &&
        rs[D3DRS_ALPHAFUNC] < D3DCMP_ALWAYS)
        key.alphaFunc = uint8_t(rs[D3DRS_ALPHAFUNC]);
    addStages(key, state, positionOnly);
    return key;
}

}  // namespace gfx
