// The uniform values of the fixed-function programs, derived from the device state.
// Each group is recomputed only when a state feeding it changed, and its version grows
// only when the values really differ, so programs re-upload only what is new.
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
    for (UINT i = 0; i < DeviceState::kLightCount; ++i) {
        if (!state.lightEnabled[i]) continue;
        const D3DLIGHT9& light = state.lights[i];
        // Lights are given in world space; the pipeline lights in camera space.
        if (light.Type == D3DLIGHT_DIRECTIONAL) {
            const D3DVECTOR& d = light.Direction;
            double x = d.x * v.m[0][0] + d.y * v.m[1][0] + d.z * v.m[2][0];
            double y = d.x * v.m[0][1] + d.y * v.m[1][1] + d.z * v.m[2][1];
            double z = d.x * v.m[0][2] + d.y * v.m[1][2] + d.z * v.m[2][2];
            const double length = std::sqrt(x * x + y * y + z * z);
            // Stored as the unit vector towards the light.
            const double scale = length > 0.0 ? -1.0 / length : 0.0;
            l.position[n][0] = float(x * scale);
            l.position[n][1] = float(y * scale);
            l.position[n][2] = float(z * scale);
        } else {
            const D3DVECTOR& p = light.Position;
            for (int c = 0; c < 3; ++c)
                l.position[n][c] =
                    float(p.x * v.m[0][c] + p.y * v.m[1][c] + p.z * v.m[2][c] + v.m[3][c]);
        }
        rgb(l.diffuse[n], light.Diffuse);
        rgb(l.specular[n], light.Specular);
        rgb(l.ambient[n], light.Ambient);
        l.range[n][0] = light.Range;
        l.range[n][1] = light.Attenuation0;
        l.range[n][2] = light.Attenuation1;
        l.range[n][3] = light.Attenuation2;
        ++n;
    }
    publish(constants.lights, l, constants.version[kLightGroup]);
}

void updateMaterial(Constants& constants, const DeviceState& state) {
    decltype(constants.material) m;
    rgba(m.diffuse, state.material.Diffuse);
    rgba(m.ambient, state.material.Ambient);
    rgba(m.specular, state.material.Specular);
    rgba(m.emissive, state.material.Emissive);
    m.power = state.material.Power;
    colourOf(m.globalAmbient, state.renderStates[D3DRS_AMBIENT], 3);
    publish(constants.material, m, constants.version[kMaterialGroup]);
}

void updateFog(Constants& constants, const DeviceState& state) {
    decltype(constants.fog) f;
    const float start = bitsFloat(state.renderStates[D3DRS_FOGSTART]);
    const float end = bitsFloat(state.renderStates[D3DRS_FOGEND]);
    // Equal start and end fog everything: the factor is 0 at every distance.
    f.params[0] = start == end ? 0.0f : end;
    f.params[1] = start == end ? 0.0f : 1.0f / (end - start);
    colourOf(f.colour, state.renderStates[D3DRS_FOGCOLOR], 3);
    publish(constants.fog, f, constants.version[kFogGroup]);
}

void updateStages(Constants& constants, const DeviceState& state) {
    decltype(constants.stages) s;
    for (int i = 0; i < kStageCount; ++i) {
        std::memcpy(s.textureMatrix[i], state.textureTransforms[i].m, sizeof s.textureMatrix[i]);
        const DWORD* ts = state.textureStageStates[i];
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

void updateConstants(Constants& constants, const DeviceState& state, DWORD dirty) {
    if (dirty & (kDirtyTransforms | kDirtyViewport)) updateTransforms(constants, state);
    if (dirty & kDirtyLights) updateLights(constants, state);
    if (dirty & (kDirtyMaterial | kDirtyRenderStates)) updateMaterial(constants, state);
    if (dirty & kDirtyRenderStates) updateFog(constants, state);
    if (dirty & (kDirtyStageStates | kDirtyTextureTransforms | kDirtyRenderStates))
        updateStages(constants, state);
}

}  // namespace gfx
