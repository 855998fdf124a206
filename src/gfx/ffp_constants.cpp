// The uniform values of the fixed-function programs, derived from the device state.
// Each group is recomputed only when a state feeding it changed, and its version grows
// only when the values really differ, so programs re-upload only what is new.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "gfx/gl_backend.h"

namespace gfx {

namespace {

using Matrix = double[4][4];

void load(Matrix out, const D3DMATRIX& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r][c] = m.m[r][c];
}

void multiply(Matrix out, const Matrix a, const Matrix b) {
    Matrix product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[r][k] * b[k][c];
            product[r][c] = sum;
        }
    std::memcpy(out, product, sizeof product);
}

void store(float out[16], const Matrix m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = float(m[r][c]);
}

// Normals go through the inverse transpose of the upper 3 x 3 (the matrix itself when
// it cannot be inverted).
void normalMatrix(float out[9], const Matrix m) {
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    const double cofactor[3][3] = {{e * i - f * h, f * g - d * i, d * h - e * g},
                                   {c * h - b * i, a * i - c * g, b * g - a * h},
                                   {b * f - c * e, c * d - a * f, a * e - b * d}};
    const double det = a * cofactor[0][0] + b * cofactor[0][1] + c * cofactor[0][2];
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            // (M^-1)^T = cofactor matrix / det
            out[r * 3 + col] = float(det != 0.0 ? cofactor[r][col] / det : m[r][col]);
}

// After the projection: D3D's clip z of 0..w becomes GL's -w..w, and the picture moves
// by almost half a pixel right and down, so that D3D's pixel centres (at integer
// positions) fall on GL's (at half-integers). The 1/128 pixel short of a half resolves
// ties the D3D way (top and left edges inside) whatever rule the rasteriser has.
void clipFixup(Matrix out, const D3DVIEWPORT9& viewport) {
    const double shift = 0.5 - 1.0 / 128.0;
    const double width = viewport.Width ? viewport.Width : 1;
    const double height = viewport.Height ? viewport.Height : 1;
    std::memset(out, 0, sizeof(Matrix));
    out[0][0] = 1.0;
    out[1][1] = 1.0;
    out[2][2] = 2.0;
    out[3][0] = 2.0 * shift / width;
    out[3][1] = -2.0 * shift / height;
    out[3][2] = -1.0;
    out[3][3] = 1.0;
}

void colourOf(float out[], D3DCOLOR colour, int channels) {
    const int shifts[4] = {16, 8, 0, 24};  // r, g, b, a of 0xAARRGGBB
    for (int i = 0; i < channels; ++i) out[i] = float((colour >> shifts[i]) & 0xFF) / 255.0f;
}

void rgb(float out[3], const D3DCOLORVALUE& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}

void rgba(float out[4], const D3DCOLORVALUE& c) {
    rgb(out, c);
    out[3] = c.a;
}

template <typename T>
void publish(T& slot, const T& value, uint32_t& version) {
    if (std::memcmp(&slot, &value, sizeof(T)) == 0) return;
    slot = value;
    ++version;
}

void updateTransforms(Constants& constants, const DeviceState& state) {
    decltype(constants.transform) t;
    Matrix world, view, projection, fixup, worldView, clip;
    load(world, state.world);
    load(view, state.view);
    load(projection, state.projection);
    multiply(worldView, world, view);
    clipFixup(fixup, state.viewport);
    multiply(clip, worldView, projection);
    multiply(clip, clip, fixup);
    store(t.worldView, worldView);
    store(t.worldViewProjection, clip);
    normalMatrix(t.normalMatrix, worldView);
    publish(constants.transform, t, constants.version[kTransformGroup]);
}

void updateLights(Constants& constants, const DeviceState& state) {
    decltype(constants.lights) l;
    std::memset(&l, 0, sizeof l);
    const D3DMATRIX& v = state.view;
    int n = 0;
    for (UINT i = 0; i < DeviceState::kLightCount && state.renderStates[D3DRS_LIGHTING]; ++i) {
        if (!state.lightEnabled[i]) continue;
        const D3DLIGHT9& light = state.lights[i];
        // Lights are given in world space; the pipeline lights in camera space.
        if (light.Type == D3DLIGHT_DIRECTIONAL) {
            const D3DVECTOR& d = light.Direction;
            double dir[3];
            for (int c = 0; c < 3; ++c)
                dir[c] = d.x * v.m[0][c] + d.y * v.m[1][c] + d.z * v.m[2][c];
            const double length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
            // The unit vector towards the light, never out of range, attenuation 1.
            const double scale = length > 0.0 ? -1.0 / length : 0.0;
            for (int c = 0; c < 3; ++c) l.position[n][c] = float(dir[c] * scale);
            l.position[n][3] = 0.0f;
            l.range[n][0] = FLT_MAX;
            l.range[n][1] = 1.0f;
        } else {
            // Spot lights are lit as point lights (no cone).
            const D3DVECTOR& p = light.Position;
            for (int c = 0; c < 3; ++c)
                l.position[n][c] =
                    float(p.x * v.m[0][c] + p.y * v.m[1][c] + p.z * v.m[2][c] + v.m[3][c]);
            l.position[n][3] = 1.0f;
            l.range[n][0] = light.Range;
            l.range[n][1] = light.Attenuation0;
            l.range[n][2] = light.Attenuation1;
            l.range[n][3] = light.Attenuation2;
        }
        rgb(l.diffuse[n], light.Diffuse);
        rgb(l.specular[n], light.Specular);
        rgb(l.ambient[n], light.Ambient);
        ++n;
    }
    l.count = n;
    publish(constants.lights, l, constants.version[kLightGroup]);
}

void updateMaterial(Constants& constants, const DeviceState& state, bool positionOnly) {
    decltype(constants.material) m;
    const DWORD* rs = state.renderStates;
    rgba(m.diffuse, state.material.Diffuse);
    rgba(m.ambient, state.material.Ambient);
    rgba(m.specular, state.material.Specular);
    rgba(m.emissive, state.material.Emissive);
    m.power = state.material.Power;
    colourOf(m.globalAmbient, rs[D3DRS_AMBIENT], 3);
    m.flags[0] = rs[D3DRS_LIGHTING] ? 1.0f : 0.0f;
    m.flags[1] = rs[D3DRS_NORMALIZENORMALS] ? 1.0f : 0.0f;
    m.flags[2] = rs[D3DRS_LOCALVIEWER] ? 1.0f : 0.0f;
    m.flags[3] = rs[D3DRS_SPECULARENABLE] ? 1.0f : 0.0f;
    // A material colour taken from a vertex colour the vertex lacks falls back to the
    // material; the only vertex colour there is is the diffuse one (COLOR1).
    const D3DRENDERSTATETYPE sources[4] = {D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE,
                                           D3DRS_SPECULARMATERIALSOURCE,
                                           D3DRS_EMISSIVEMATERIALSOURCE};
    for (int i = 0; i < 4; ++i)
        m.fromVertex[i] =
            rs[D3DRS_COLORVERTEX] && !positionOnly && rs[sources[i]] == D3DMCS_COLOR1 ? 1.0f : 0.0f;
    publish(constants.material, m, constants.version[kMaterialGroup]);
}

void updateFog(Constants& constants, const DeviceState& state) {
    decltype(constants.fog) f;
    const DWORD* rs = state.renderStates;
    // Linear vertex fog: factor = (end - d) / (end - start) = x - d y. Off, it is 1;
    // equal start and end fog everything (factor 0).
    const bool on = rs[D3DRS_FOGENABLE] && rs[D3DRS_FOGVERTEXMODE] == D3DFOG_LINEAR;
    const double start = bitsFloat(rs[D3DRS_FOGSTART]);
    const double end = bitsFloat(rs[D3DRS_FOGEND]);
    const double scale = on && start != end ? 1.0 / (end - start) : 0.0;
    f.params[0] = !on ? 1.0f : float(end * scale);
    f.params[1] = float(scale);
    f.params[2] = on && rs[D3DRS_RANGEFOGENABLE] ? 1.0f : 0.0f;
    colourOf(f.colour, rs[D3DRS_FOGCOLOR], 3);
    publish(constants.fog, f, constants.version[kFogGroup]);
}

int coordSource(DWORD index, bool positionOnly) {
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

void updateStages(Constants& constants, const DeviceState& state, bool positionOnly) {
    decltype(constants.stages) s;
    std::memset(&s, 0, sizeof s);
    for (int i = 0; i < kStageCount; ++i) {
        const DWORD* ts = state.textureStageStates[i];
        s.coordSource[i] = coordSource(ts[D3DTSS_TEXCOORDINDEX], positionOnly);
        // COUNTn multiplies by the stage's matrix and keeps n components; otherwise the
        // coordinates pass as they are (COUNT1 keeps one, untransformed).
        const DWORD count = ts[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF;
        const bool transformed = count >= D3DTTFF_COUNT2 && count <= D3DTTFF_COUNT4;
        if (transformed) {
            std::memcpy(s.textureMatrix[i], state.textureTransforms[i].m,
                        sizeof s.textureMatrix[i]);
        } else {
            for (int d = 0; d < 4; ++d) s.textureMatrix[i][d * 5] = 1.0f;
        }
        const DWORD kept = transformed || count == D3DTTFF_COUNT1 ? count : 4;
        for (DWORD c = 0; c < 4; ++c) s.coordMask[i][c] = c < kept ? 1.0f : 0.0f;
        s.bumpMatrix[i][0] = bitsFloat(ts[D3DTSS_BUMPENVMAT00]);
        s.bumpMatrix[i][1] = bitsFloat(ts[D3DTSS_BUMPENVMAT01]);
        s.bumpMatrix[i][2] = bitsFloat(ts[D3DTSS_BUMPENVMAT10]);
        s.bumpMatrix[i][3] = bitsFloat(ts[D3DTSS_BUMPENVMAT11]);
    }
    colourOf(s.textureFactor, state.renderStates[D3DRS_TEXTUREFACTOR], 4);
    // Only the low byte of the reference counts.
    s.alphaRef = float(state.renderStates[D3DRS_ALPHAREF] & 0xFF);
    publish(constants.stages, s, constants.version[kStageGroup]);
}

}  // namespace

void updateConstants(Constants& constants, const DeviceState& state, DWORD dirty,
                     bool positionOnly) {
    if (dirty & (kDirtyTransforms | kDirtyViewport)) updateTransforms(constants, state);
    if (dirty & (kDirtyLights | kDirtyRenderStates)) updateLights(constants, state);
    if (dirty & (kDirtyMaterial | kDirtyRenderStates))
        updateMaterial(constants, state, positionOnly);
    if (dirty & kDirtyRenderStates) updateFog(constants, state);
    if (dirty & (kDirtyStageStates | kDirtyTextureTransforms | kDirtyRenderStates))
        updateStages(constants, state, positionOnly);
}

}  // namespace gfx
