#include "render/renderer.h"

#include <cstring>

#include "content/display.h"
#include "content/scene_database.h"
#include "mesh/mesh_builder.h"
#include "mesh/modifiers.h"
#include "render/camera.h"
#include "render/replicator.h"
#include "render/spline_object.h"
#include "texgen/generator.h"

namespace render {

RendererState renderer;

namespace {

using content::scene;
using namespace gfx;

// A point relative to the camera target, zoomed and turned, in vertex order (x', z', y').
D3DVECTOR toVertexSpace(double x, double y, double z) {
    const double zoom = scene.currentCamera.zoom;
    const Vec3 r = toCameraSpace(x * zoom, y * zoom, z * zoom);
    return {float(r.x), float(r.z), float(r.y)};
}

void setCullMode(Device& device, uint8_t normalMode) {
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

void drawBuiltMesh(Device& device) {
    device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(mesh::builder.meshTriangleCount),
                           mesh::builder.meshVertices, sizeof(mesh::MeshVertex));
}

void grabScreen(Device& device, uint8_t slot) {
    Texture* texture = texgen::gen.textureSlots[slot];
    if (!texture) return;
    Surface* target = nullptr;
    Surface* level = nullptr;
    device.GetRenderTarget(0, &target);
    texture->GetSurfaceLevel(0, &level);
    // The viewport only (the picture without the bars), so that a grab looks the same
    // on every mode.
    D3DVIEWPORT9 picture;
    device.GetViewport(&picture);
    const RECT area = {int32_t(picture.X), int32_t(picture.Y), int32_t(picture.X + picture.Width),
                       int32_t(picture.Y + picture.Height)};
    device.StretchRect(target, &area, level, nullptr, D3DTEXF_NONE);
}

void setBlendStates(Device& device, uint8_t blendMode) {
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

// One object of either pass, by kind. Returns after drawing or skipping.
void handleObject(Device& device, const content::ObjectRecord& object, bool blended) {
    switch (object.kind) {
        case kKindDirectionalLight:
        case kKindPointLight:
            if (renderer.hideMarkers == 1) return;
            break;
        case kKindSplineObject:
            drawSplineObject(blended);
            return;
        case kKindNoShapeA:
        case kKindNoShapeB:
            if (!blended) return;
            break;
        case kKindFilterSetter:
            for (DWORD stage = 0; stage < 3; ++stage) {
                const DWORD filter = DWORD(int32_t(stage == 0   ? object.posX
                                                   : stage == 1 ? object.posY
                                                                : object.posZ));
                device.SetSamplerState(stage, D3DSAMP_MAGFILTER, filter);
                device.SetSamplerState(stage, D3DSAMP_MINFILTER, filter);
            }
            return;
        case kKindShadeSetter:
            device.SetRenderState(D3DRS_SHADEMODE, DWORD(int32_t(object.posX)));
            return;
        case kKindEyeMirror:
            scene.currentCamera.eyeX = -scene.currentCamera.eyeX;
            return;
        case kKindFog:
            applyFog();
            return;
        default:
            break;
    }

    mesh::buildObjectMesh();
    if (object.normalMode == 5 && renderer.hideMarkers == 1) return;
    if (blended) setBlendStates(device, object.blendMode);
    setCullMode(device, object.normalMode);
    setupTextureStages();
    device.SetMaterial(&scene.materials[object.material]);

    switch (object.kind) {
        case kKindDepthClear:
            device.Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            break;
        case kKindPass:
            break;
        case kKindScreenGrab:
            grabScreen(device, object.texture);
            break;
        case kKindScreenQuad:
            device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
            device.SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
            drawBuiltMesh(device);
            device.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
            device.SetRenderState(D3DRS_ZWRITEENABLE, blended ? 0 : 1);
            break;
        default:
            drawBuiltMesh(device);
            break;
    }

    if (blended && object.blendMode == kBlendAlpha) {
        device.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        device.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    }
}

}  // namespace

void setupLights() {
    Device* device = content::display.device;
    if (!device) return;
    device->SetRenderState(D3DRS_LIGHTING, 1);
    device->SetRenderState(D3DRS_SPECULARENABLE, 1);
    device->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    for (DWORD i = 0; i < 8; ++i) device->LightEnable(i, 0);
    std::memset(mesh::builder.pointMask, 1, sizeof mesh::builder.pointMask);

    const uint8_t s = scene.currentScene & 63;
    const uint8_t savedCursor = scene.objectCursor[s];
    const content::CameraRecord& cam = scene.currentCamera;
    DWORD n = 0;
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
        light.Attenuation1 = float(object.sizeB / 64.0);
        light.Attenuation2 = float(object.sizeC / 64.0);

        // The light moves as its modifiers move the origin.
        mesh::builder.shapePoint = {0, 0, 0};
        scene.objectCursor[s] = uint8_t(i);
        mesh::applyModifiers();
        const Vec3 o = mesh::builder.shapePoint;
        if (object.kind == kKindDirectionalLight) {
            light.Type = D3DLIGHT_DIRECTIONAL;
            light.Direction = toVertexSpace(o.x - object.posX / 64.0, o.y - object.posY / 64.0,
                                            o.z - object.posZ / 64.0);
        } else {
            light.Type = D3DLIGHT_POINT;
            light.Position = toVertexSpace(o.x + (object.posX - cam.targetX) / 64.0,
                                           o.y + (object.posY - cam.targetY) / 64.0,
                                           o.z + (object.posZ - cam.targetZ) / 64.0);
            light.Range = float(cam.zoom * 0.64 * object.sizeA / 64.0);
        }
        device->LightEnable(n, 1);
        device->SetLight(n, &light);
        ++n;
    }
    scene.objectCursor[s] = savedCursor;
}

void setupTextureStages() {
    Device& device = *content::display.device;
    const uint8_t s = scene.currentScene & 63;
    const content::ObjectRecord& object = scene.objects[s][scene.objectCursor[s]];
    const content::MaterialStage stage1 = scene.materialStage1[object.material];
    const content::MaterialStage stage2 = scene.materialStage2[object.material];
    Texture* const* slots = texgen::gen.textureSlots;

    device.SetTexture(0, slots[object.texture]);
    if (stage1.mode == 10) {
        // Bump mapping: stage 1 perturbs the coordinates of stage 2 by its texture.
        device.SetTexture(1, slots[stage1.slot]);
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
        device.SetTextureStageState(1, D3DTSS_BUMPENVMAT00, floatBits(1.0f));
        device.SetTextureStageState(1, D3DTSS_BUMPENVMAT01, floatBits(0.0f));
        device.SetTextureStageState(1, D3DTSS_BUMPENVMAT10, floatBits(0.0f));
        device.SetTextureStageState(1, D3DTSS_BUMPENVMAT11, floatBits(1.0f));
        return;
    }
    if (stage1.mode == 11) {
        device.SetSamplerState(D3DDMAPSAMPLER, D3DSAMP_DMAPOFFSET, 111);
        return;
    }
    if (stage1.mode > 11) return;

    // Modes 1..9: colour operation by (mode - 1) % 3, coordinates by (mode - 1) / 3.
    static const DWORD kOps[3] = {D3DTOP_ADD, D3DTOP_SUBTRACT, D3DTOP_MODULATE};
    static const DWORD kCoords[3] = {D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTSS_TCI_SPHEREMAP,
                                     0};
    const content::MaterialStage stages[2] = {stage1, stage2};
    for (DWORD s2 = 1; s2 <= 2; ++s2) {
        const content::MaterialStage st = stages[s2 - 1];
        if (st.mode == 0) {
            device.SetTextureStageState(s2, D3DTSS_COLOROP, D3DTOP_DISABLE);
        } else if (st.mode <= 9) {
            device.SetTexture(s2, slots[st.slot]);
            device.SetTextureStageState(s2, D3DTSS_COLOROP, kOps[(st.mode - 1) % 3]);
            device.SetTextureStageState(s2, D3DTSS_TEXCOORDINDEX, kCoords[(st.mode - 1) / 3]);
            device.SetTextureStageState(s2, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        }
    }
}

void applyFog() {
    Device& device = *content::display.device;
    const uint8_t s = scene.currentScene & 63;
    const content::ObjectRecord& object = scene.objects[s][scene.objectCursor[s]];
    const D3DMATERIAL9& m = scene.materials[object.material];
    const double zoom = scene.currentCamera.zoom;
    // Components of 1.0 and above would spill into the next channel: each is kept to 255.
    auto channel = [](float c) {
        const int v = int(c * 256.0f);
        return DWORD(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    device.SetRenderState(D3DRS_FOGENABLE, 1);
    device.SetRenderState(D3DRS_FOGCOLOR, (channel(m.Ambient.r) << 16) |
                                              (channel(m.Ambient.g) << 8) | channel(m.Ambient.b));
    device.SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device.SetRenderState(D3DRS_FOGSTART, floatBits(float(object.sizeA * zoom / 3)));
    device.SetRenderState(D3DRS_FOGEND, floatBits(float(object.sizeB * zoom / 3)));
}

void drawScenePass() {
    Device* device = content::display.device;
    if (!device) return;
    const uint8_t s = scene.currentScene & 63;
    const uint8_t savedCursor = scene.objectCursor[s];
    setWorldIdentity();
    device->SetFVF(mesh::kMeshVertexFvf);
    replicateObjects();

    for (int i = 0; i < scene.objectCount[s]; ++i) {
        if (scene.objects[s][i].blendMode != kBlendOpaque) continue;
        scene.objectCursor[s] = uint8_t(i);
        handleObject(*device, scene.objects[s][i], false);
    }

    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);

    for (int i = 0; i < scene.objectCount[s]; ++i) {
        if (scene.objects[s][i].blendMode == kBlendOpaque) continue;
        scene.objectCursor[s] = uint8_t(i);
        handleObject(*device, scene.objects[s][i], true);
    }

    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    scene.objectCursor[s] = savedCursor;
}

}  // namespace render
