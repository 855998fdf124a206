/*
 * Draws the current scene through the engine device in two passes, opaque objects first and
 * blended ones over them, and sets up the scene's lights. drawScenePass prepares the shared states
 * and runs both passes, in which a table picks by kind what an object does: draw a mesh, clear
 * depth, grab the picture or change a setting. The object at work is named by scene.objectCursor,
 * which setupTextureStages and applyFog read instead of taking an argument, so it must be set
 * before they are called. Device states carry over from one object to the next, so the stored
 * order of the objects matters to the picture.
 */
#include "render/renderer.h"

#include <cstring>

#include "content/scene_database.h"
#include "gfx/engine_device.h"
#include "mesh/camera.h"
#include "mesh/mesh_builder.h"
#include "mesh/modifiers.h"
#include "render/replicator.h"
#include "render/spline_object.h"
#include "render/view.h"
#include "texgen/generator.h"

namespace render {

// constinit makes the compiler reject a value that would have to be computed at program start, so
// other static initialisers find the state ready.
constinit RendererState renderer{};

namespace {

using content::scene;
using namespace gfx;

// A point relative to the camera target, zoomed and turned, in vertex order (x', z', y').
D3DVECTOR toVertexSpace(double x, double y, double z) {
    // The work is done in double and cut to float only at the end, where y and z also change
    // places.
    const double zoom = scene.currentCamera.zoom;
    const mesh::Vec3 r = mesh::toCameraSpace(x * zoom, y * zoom, z * zoom);
    return {float(r.x), float(r.z), float(r.y)};
}

void setCullMode(Device& device, uint8_t normalMode) {
    // Modes 1, 3 and 4 all draw both sides. Mode 5 gets here only while markers are shown, and
    // then keeps the culling of the object before it.
    switch (normalMode) {
        case 0:
            device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
            break;
        case 2:
            device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
            break;
        case 1:
        case 3:
        case 4:
            device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            break;
        default:
            break;  // 5 is handled by the caller, 6..255 keep the mode
    }
}

// Draws the triangles held in mesh::builder. The count is in triangles, so 12 of them read 36
// vertices.
void drawBuiltMesh(Device& device) {
    device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(mesh::builder.meshTriangleCount),
                           mesh::builder.meshVertices, sizeof(mesh::MeshVertex));
}

void grabScreen(Device& device, uint8_t slot) {
    Texture* texture = texgen::gen.textureSlots[slot];
    // A grab into an empty slot does nothing.
    if (!texture) return;
    Surface* target = nullptr;
    Surface* level = nullptr;
    device.GetRenderTarget(0, &target);
    texture->GetSurfaceLevel(0, &level);
    // The viewport only (the picture without the bars), so that a grab looks the same
    // on every mode.
    D3DVIEWPORT9 picture;
    device.GetViewport(&picture);
    // RECT holds edges, not sizes: a viewport at (0, 60) of 800 x 480 becomes 0, 60, 800, 540.
    const RECT area = {int32_t(picture.X), int32_t(picture.Y), int32_t(picture.X + picture.Width),
                       int32_t(picture.Y + picture.Height)};
    // With no target rectangle the picture is stretched over the whole texture, whatever its
    // shape.
    device.StretchRect(target, &area, level, nullptr, D3DTEXF_NONE);
}

void setBlendStates(Device& device, uint8_t blendMode) {
    // The modes from add to max change only the operation and rely on the factors of one and one
    // from drawScenePass. A source of 0.3 over 0.5 gives 0.8 with add and 0.2 with reverse
    // subtract, which takes the source from the destination; subtract takes the destination from
    // the source.
    switch (blendMode) {
        case kBlendAdd:
            device.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
            break;
        case kBlendRevSubtract:
            device.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT);
            break;
        case kBlendSubtract:
            device.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_SUBTRACT);
            break;
        case kBlendMin:
            device.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_MIN);
            break;
        case kBlendMax:
            device.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_MAX);
            break;
        case kBlendAlpha:
            // This mode writes depth even in the blended pass. The alpha test against 1 drops
            // fully transparent pixels, which would otherwise leave depth behind and hide what is
            // drawn later. drawBlended takes these states back after the object.
            device.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
            device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
            device.SetRenderState(D3DRS_ALPHAREF, 1);
            device.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
            device.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
            device.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
            device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            break;
        default:
            break;  // 7..255 inherit the previous object's states
    }
}

// Both passes build the mesh first; normalMode-5 objects stay hidden with the markers.
bool buildVisibleMesh(const content::ObjectRecord& object) {
    mesh::buildObjectMesh();
    return !(object.normalMode == 5 && renderer.hideMarkers == 1);
}

void setObjectStates(Device& device, const content::ObjectRecord& object) {
    setCullMode(device, object.normalMode);
    // The texture stages are chosen for the object under the cursor, so the object passed in must
    // be that one, as runPass sees to.
    setupTextureStages();
    device.SetMaterial(&scene.materials[object.material]);
}

// The last step of both passes; a screen quad hands back the pass's depth writes.
void drawByKind(Device& device, const content::ObjectRecord& object, DWORD passDepthWrites) {
    switch (object.kind) {
        case kKindDepthClear:
            // Depth goes back to the far plane and the colours stay, so objects drawn later cover
            // the picture so far whatever their distance.
            device.Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            break;
        // Nothing is drawn, but the culling, texture stages and material set just before stay in
        // force for later objects.
        case kKindPass:
            break;
        case kKindScreenGrab:
            grabScreen(device, object.texture);
            break;
        case kKindScreenQuad:
            // Without the depth test the quad covers everything drawn before it. Afterwards depth
            // writes return to 1 in the opaque pass and 0 in the blended one.
            device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
            device.SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
            drawBuiltMesh(device);
            device.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
            device.SetRenderState(D3DRS_ZWRITEENABLE, passDepthWrites);
            break;
        default:
            drawBuiltMesh(device);
            break;
    }
}

void drawOpaque(Device& device, const content::ObjectRecord& object) {
    if (!buildVisibleMesh(object)) return;
    setObjectStates(device, object);
    drawByKind(device, object, 1);
}

// Alpha-tested objects hand back the additive blending without depth writes.
void drawBlended(Device& device, const content::ObjectRecord& object) {
    if (!buildVisibleMesh(object)) return;
    setBlendStates(device, object.blendMode);
    setObjectStates(device, object);
    drawByKind(device, object, 0);
    if (object.blendMode == kBlendAlpha) {
        device.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        device.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    }
}

using ObjectFn = void (*)(Device& device, const content::ObjectRecord& object);

// As a template argument the drawing function yields a plain function of type ObjectFn, which the
// constant table can hold.
template <ObjectFn draw>
void drawUnlessMarkersHidden(Device& device, const content::ObjectRecord& object) {
    // This hides only the light's marker. setupLights does not look at hideMarkers, so the light
    // itself still shines.
    if (renderer.hideMarkers != 1) draw(device, object);
}

void setFilters(Device& device, const content::ObjectRecord& object) {
    // For this kind the position fields hold one filter number for each texture stage: posY = 2
    // (D3DTEXF_LINEAR) makes stage 1 linear for both enlarging and shrinking.
    const int16_t filters[3] = {object.posX, object.posY, object.posZ};
    for (DWORD stage = 0; stage < 3; ++stage) {
        const DWORD filter = DWORD(int32_t(filters[stage]));
        device.SetSamplerState(stage, D3DSAMP_MAGFILTER, filter);
        device.SetSamplerState(stage, D3DSAMP_MINFILTER, filter);
    }
}

void setShadeMode(Device& device, const content::ObjectRecord& object) {
    // posX holds the Direct3D shade mode here, 1 for flat and 2 for Gouraud.
    device.SetRenderState(D3DRS_SHADEMODE, DWORD(int32_t(object.posX)));
}

void mirrorEye(Device&, const content::ObjectRecord&) {
    // This changes the live camera, so whatever reads it afterwards sees the mirrored eye. A
    // second such object turns it back.
    scene.currentCamera.eyeX = -scene.currentCamera.eyeX;
}

void fog(Device&, const content::ObjectRecord&) {
    applyFog();
}

// What an object does in each pass, by kind: kinds not listed are drawn by the
// pass's rule; null does nothing.
struct KindRule {
    uint8_t kind;
    ObjectFn opaque;
    ObjectFn blended;
};

// Setter kinds have the same function in both columns because an object runs in one pass only. Its
// blendMode thus decides whether the setting changes among the opaque objects or among the blended
// ones.
constexpr KindRule kKindRules[] = {
    {kKindDirectionalLight, drawUnlessMarkersHidden<drawOpaque>,
     drawUnlessMarkersHidden<drawBlended>},
    {kKindPointLight, drawUnlessMarkersHidden<drawOpaque>, drawUnlessMarkersHidden<drawBlended>},
    {kKindSplineObject, [](Device&, const content::ObjectRecord&) { drawSplineObject(false); },
     [](Device&, const content::ObjectRecord&) { drawSplineObject(true); }},
    {kKindNoShapeA, nullptr, drawBlended},
    {kKindNoShapeB, nullptr, drawBlended},
    {kKindFilterSetter, setFilters, setFilters},
    {kKindShadeSetter, setShadeMode, setShadeMode},
    {kKindEyeMirror, mirrorEye, mirrorEye},
    {kKindFog, fog, fog},
};
// The kind 0 here is not compared with anything: ruleFor returns this record when the table has no
// match.
constexpr KindRule kDrawnKind{0, drawOpaque, drawBlended};

const KindRule& ruleFor(uint8_t kind) {
    for (const KindRule& rule : kKindRules)
        if (rule.kind == kind) return rule;
    return kDrawnKind;
}

// One pass over the scene's objects: the opaque pass takes blendMode 0, the blended
// pass the others, each object by its kind's rule for that pass.
void runPass(Device& device, uint8_t s, bool blendedPass) {
    // Objects run in stored order, not sorted by depth, so a setter affects those stored after it
    // in its pass. One in the opaque pass also reaches the whole blended pass unless something
    // sets the state again.
    for (int i = 0; i < scene.objectCount[s]; ++i) {
        const content::ObjectRecord& object = scene.objects[s][i];
        if ((object.blendMode != kBlendOpaque) != blendedPass) continue;
        // The cursor must be set before the rule runs, since the functions below it find their
        // object there.
        scene.objectCursor[s] = uint8_t(i);
        const KindRule& rule = ruleFor(object.kind);
        if (ObjectFn run = blendedPass ? rule.blended : rule.opaque) run(device, object);
    }
}

// Modes 0..9 of texture stages 1 and 2: whether the stage binds its slot's texture,
// its colour operation and its texture coordinates (0: the vertex's own). Mode 0
// switches the stage off and keeps its coordinates.
struct StageMode {
    bool bindsTexture;
    DWORD colourOp;
    DWORD texCoords;
};

constexpr int kStageModeCount = 10;
constexpr uint8_t kStageBumpMap = 10;             // stage 1 only
constexpr uint8_t kStageDisplacementOffset = 11;  // stage 1 only

// The index is the mode. Modes 1 to 3 use reflection coordinates, 4 to 6 a sphere map and 7 to 9
// the vertex's own, each group in the order add, subtract, modulate, so mode 5 subtracts a
// sphere-mapped texture.
constexpr StageMode kStageModes[kStageModeCount] = {
    {false, D3DTOP_DISABLE, 0},
    {true, D3DTOP_ADD, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
    {true, D3DTOP_SUBTRACT, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
    {true, D3DTOP_MODULATE, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
    {true, D3DTOP_ADD, D3DTSS_TCI_SPHEREMAP},
    {true, D3DTOP_SUBTRACT, D3DTSS_TCI_SPHEREMAP},
    {true, D3DTOP_MODULATE, D3DTSS_TCI_SPHEREMAP},
    {true, D3DTOP_ADD, 0},
    {true, D3DTOP_SUBTRACT, 0},
    {true, D3DTOP_MODULATE, 0},
};

// Stage 1 or 2 by its mode; modes past 9 leave the stage as it is.
void setStage(Device& device, DWORD stage, content::MaterialStage pair) {
    if (pair.mode >= kStageModeCount) return;
    const StageMode& mode = kStageModes[pair.mode];
    if (!mode.bindsTexture) {
        // Direct3D stops at the first disabled stage, so with stage 1 off, stage 2 has no effect
        // whatever its mode.
        device.SetTextureStageState(stage, D3DTSS_COLOROP, mode.colourOp);
        return;
    }
    device.SetTexture(stage, texgen::gen.textureSlots[pair.slot]);
    device.SetTextureStageState(stage, D3DTSS_COLOROP, mode.colourOp);
    device.SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, mode.texCoords);
    device.SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
}

// Bump mapping: stage 1 perturbs the coordinates of stage 2 by its texture.
void setBumpMapStages(Device& device, content::MaterialStage stage1,
                      content::MaterialStage stage2) {
    Texture* const* slots = texgen::gen.textureSlots;
    device.SetTexture(1, slots[stage1.slot]);
    // Only the slot of stage 2 counts here. Its mode is ignored, and the stage multiplies its
    // texture by the diffuse colour.
    device.SetTexture(2, slots[stage2.slot]);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    device.SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device.SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 0);
    device.SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // The identity matrix passes the bump map's offsets on unchanged: (0.1, 0) moves the u
    // coordinate of stage 2 by 0.1. These states take the bits of a float in a DWORD.
    device.SetTextureStageState(1, D3DTSS_BUMPENVMAT00, floatBits(1.0f));
    device.SetTextureStageState(1, D3DTSS_BUMPENVMAT01, floatBits(0.0f));
    device.SetTextureStageState(1, D3DTSS_BUMPENVMAT10, floatBits(0.0f));
    device.SetTextureStageState(1, D3DTSS_BUMPENVMAT11, floatBits(1.0f));
}

}  // namespace

void setupLights() {
    Device* device = gfx::engineDevice;
    if (!device) return;
    device->SetRenderState(D3DRS_LIGHTING, 1);
    device->SetRenderState(D3DRS_SPECULARENABLE, 1);
    device->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    // All eight go off first, so a scene with fewer lights than the one before does not keep the
    // extra ones.
    for (DWORD i = 0; i < 8; ++i) device->LightEnable(i, 0);
    // The mask is shared with the mesh builder and filled before applyModifiers runs below, so
    // what an earlier mesh left in it cannot affect the lights.
    std::memset(mesh::builder.pointMask, 1, sizeof mesh::builder.pointMask);

    // The mask keeps the scene number within 0 to 63: 70 becomes 6.
    const uint8_t s = scene.currentScene & 63;
    const uint8_t savedCursor = scene.objectCursor[s];
    const content::CameraRecord& cam = scene.currentCamera;
    DWORD n = 0;
    // n counts lights, not objects, and is also the device's light index. Lights after the eighth
    // are ignored.
    for (int i = 0; i < scene.objectCount[s] && n < 8; ++i) {
        const content::ObjectRecord& object = scene.objects[s][i];
        if (object.kind != kKindDirectionalLight && object.kind != kKindPointLight) continue;
        D3DLIGHT9& light = renderer.lights[n];
        const D3DMATERIAL9& m = scene.materials[object.material];
        light.Diffuse.r = m.Diffuse.r;
        light.Diffuse.g = m.Diffuse.g;
        light.Diffuse.b = m.Diffuse.b;
        light.Specular.r = m.Specular.r;
        light.Specular.g = m.Specular.g;
        light.Specular.b = m.Specular.b;
        light.Ambient.r = m.Ambient.r;
        light.Ambient.g = m.Ambient.g;
        light.Ambient.b = m.Ambient.b;
        light.Falloff = 1.0f;
        light.Attenuation0 = 0.0f;
        // Direct3D divides the light by Attenuation1 * d + Attenuation2 * d * d, as the constant
        // term is 0. With sizeB = 32 and sizeC = 0 a point light has full strength at distance 2
        // and half at 4.
        light.Attenuation1 = float(object.sizeB / 64.0);
        light.Attenuation2 = float(object.sizeC / 64.0);

        // The light moves as its modifiers move the origin.
        mesh::builder.shapePoint = {0, 0, 0};
        // applyModifiers takes no arguments, so the cursor and shapePoint must be set first. The
        // moved point is read back from shapePoint.
        scene.objectCursor[s] = uint8_t(i);
        mesh::applyModifiers();
        const mesh::Vec3 o = mesh::builder.shapePoint;
        if (object.kind == kKindDirectionalLight) {
            light.Type = D3DLIGHT_DIRECTIONAL;
            // The light shines from the object's position towards the origin as the modifiers
            // moved it. Position (0, 64, 0) with no movement gives (0, -1, 0) before the turn into
            // vertex space. The camera target does not matter to a direction.
            light.Direction = toVertexSpace(o.x - object.posX / 64.0, o.y - object.posY / 64.0,
                                            o.z - object.posZ / 64.0);
        } else {
            light.Type = D3DLIGHT_POINT;
            // A position is taken from the camera target: posX = 192 with targetX = 64 puts the
            // light 2 units away in x, before zoom.
            light.Position = toVertexSpace(o.x + (object.posX - cam.targetX) / 64.0,
                                           o.y + (object.posY - cam.targetY) / 64.0,
                                           o.z + (object.posZ - cam.targetZ) / 64.0);
            // The range grows with the zoom as the position does. A sizeA of 100 at zoom 1 reaches
            // 1 unit.
            light.Range = float(cam.zoom * 0.64 * object.sizeA / 64.0);
        }
        device->LightEnable(n, 1);
        device->SetLight(n, &light);
        ++n;
    }
    scene.objectCursor[s] = savedCursor;
}

void setupTextureStages() {
    // The device is used without a test, so it must exist by now; drawScenePass returns early when
    // it does not.
    Device& device = *gfx::engineDevice;
    const uint8_t s = scene.currentScene & 63;
    const content::ObjectRecord& object = scene.objects[s][scene.objectCursor[s]];
    const content::MaterialStage stage1 = scene.materialStage1[object.material];
    const content::MaterialStage stage2 = scene.materialStage2[object.material];

    device.SetTexture(0, texgen::gen.textureSlots[object.texture]);
    if (stage1.mode == kStageBumpMap) {
        setBumpMapStages(device, stage1, stage2);
    } else if (stage1.mode == kStageDisplacementOffset) {
        // Only this sampler state changes. Stages 1 and 2 keep what the object before left in
        // them.
        device.SetSamplerState(D3DDMAPSAMPLER, D3DSAMP_DMAPOFFSET, 111);
    } else if (stage1.mode < kStageModeCount) {
        setStage(device, 1, stage1);
        setStage(device, 2, stage2);
    }
    // Stage-1 modes past 11 leave stages 1 and 2 alone.
}

void applyFog() {
    Device& device = *gfx::engineDevice;
    const uint8_t s = scene.currentScene & 63;
    const content::ObjectRecord& object = scene.objects[s][scene.objectCursor[s]];
    const D3DMATERIAL9& m = scene.materials[object.material];
    const double zoom = scene.currentCamera.zoom;
    // Components of 1.0 and above would spill into the next channel: each is kept to 255.
    auto channel = [](float c) {
        // 0.5 becomes 128, and 1.0 becomes 256, which is cut to 255. Negative values become 0.
        const int v = int(c * 256.0f);
        return DWORD(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    // applyFog only switches fog on, so it takes hold from this object onward and not for those
    // already drawn.
    device.SetRenderState(D3DRS_FOGENABLE, 1);
    device.SetRenderState(D3DRS_FOGCOLOR, (channel(m.Ambient.r) << 16) |
                                              (channel(m.Ambient.g) << 8) | channel(m.Ambient.b));
    device.SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    // The distances follow the zoom like the scene itself: sizeA = 30 at zoom 2 starts the fog at
    // 20.
    device.SetRenderState(D3DRS_FOGSTART, floatBits(float(object.sizeA * zoom / 3)));
    device.SetRenderState(D3DRS_FOGEND, floatBits(float(object.sizeB * zoom / 3)));
}

void drawScenePass() {
    Device* device = gfx::engineDevice;
    if (!device) return;
    const uint8_t s = scene.currentScene & 63;
    const uint8_t savedCursor = scene.objectCursor[s];
    setWorldIdentity();
    device->SetFVF(mesh::kMeshVertexFvf);
    replicateObjects();

    runPass(*device, s, false);

    // Blended objects are still tested against the opaque depth but write none, so they do not
    // hide one another, except in alpha mode, which sets its own states. Factors of one and one
    // make adding the starting point.
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);

    runPass(*device, s, true);

    // The next opaque pass counts on these three states. The blend operation and factors can stay,
    // because they are set again before each blended pass.
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    scene.objectCursor[s] = savedCursor;
}

}  // namespace render
