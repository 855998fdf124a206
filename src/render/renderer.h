// The object renderer: per pass, the scene's light objects become device lights,
// then the object table is walked twice (opaque objects with depth writes, then
// blended ones without), every drawable object rebuilt by the mesh builder and drawn
// with one call. Some kinds set device state instead of drawing.
#pragma once

#include <cstdint>

#include "gfx/d3d_types.h"

namespace render {

// Object kinds the renderer treats specially.
enum ObjectKindNumber : uint8_t {
    kKindScreenQuad = 11,
    kKindDepthClear = 12,
    kKindDirectionalLight = 15,
    kKindPointLight = 16,
    kKindScreenGrab = 19,
    kKindPass = 20,
    kKindFog = 21,
    kKindFilterSetter = 25,
    kKindShadeSetter = 26,
    kKindEyeMirror = 28,
    kKindNoShapeA = 29,
    kKindNoShapeB = 30,
    kKindSplineObject = 31,
};

// Blend modes of the blended pass (1..5 pick the blend operation, 6 alpha-tested
// transparency, 7..255 keep the previous object's states).
enum BlendModeNumber : uint8_t {
    kBlendOpaque = 0,
    kBlendAdd = 1,
    kBlendRevSubtract = 2,
    kBlendSubtract = 3,
    kBlendMin = 4,
    kBlendMax = 5,
    kBlendAlpha = 6,
};

struct RendererState {
    int32_t hideMarkers = 1;  // lights and normalMode-5 objects stay invisible
    // Kept between passes: fields the light setup does not write keep their values.
    gfx::D3DLIGHT9 lights[8];
};

extern RendererState renderer;

void setupLights();
void drawScenePass();
void setupTextureStages();
void applyFog();

}  // namespace render
