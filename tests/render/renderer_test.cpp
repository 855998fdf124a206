// Renderer passes on a state-only device: lights, draw counts, kinds that set state.
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/scene_database.h"
#include "gfx/engine_device.h"
#include "mesh/camera.h"
#include "mesh/mesh_builder.h"
#include "texgen/generator.h"

namespace {

using content::scene;

// Runs the renderer on a device that records states and counts draw calls, so tests check those
// records instead of pixels. Scene, builder, device pointer and renderer are globals, which is why
// SetUp renews each of them.
class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content::resetSceneDatabase();
        mesh::resetMeshBuilder();
        device = gfx::createStateOnlyDevice();
        gfx::engineDevice = device.get();
        scene.currentCamera = content::kDefaultCamera;
        mesh::computeCameraRotation();
        // A fresh state keeps a change such as hideMarkers = 0 from reaching the next test.
        render::renderer = render::RendererState();
    }
    // The global is a raw pointer to a device this fixture owns, so it is cleared before the
    // fixture's destruction frees the device.
    void TearDown() override { gfx::engineDevice = nullptr; }

    content::ObjectRecord& add(uint8_t kind) {
        // The object count doubles as the next free index, so objects sit in scene 0 in the order
        // they were added.
        content::ObjectRecord& o = scene.objects[0][scene.objectCount[0]++];
        o.kind = kind;
        o.columns = o.rows = 1;
        o.sizeA = o.sizeB = o.sizeC = 64;
        return o;
    }

    std::unique_ptr<gfx::Device> device;
};

TEST_F(RendererTest, EightLightsAtMostAndLightsNeverDrawn) {
    // Nine lights are one more than the limit. Even indices are directional and odd ones point
    // lights, and each has its own material, so the red value i / 16 in slot i shows which object
    // filled it.
    for (int i = 0; i < 9; ++i) {
        content::ObjectRecord& light =
            add(i % 2 ? render::kKindPointLight : render::kKindDirectionalLight);
        light.material = uint8_t(i);
        scene.materials[i].Diffuse.r = float(i) / 16;
    }
    render::setupLights();
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(device->state().lightEnabled[i]) << i;
        EXPECT_FLOAT_EQ(device->state().lights[i].Diffuse.r, float(i) / 16) << i;
    }
    // The lights are still in the object list here, so the pass has to skip them itself.
    render::drawScenePass();
    EXPECT_EQ(device->drawCalls, 0u);
}

TEST_F(RendererTest, PointLightSitsInVertexSpace) {
    // Default camera: eye straight above the origin on +z. A light at (64, 0, 0)
    // content units is one unit along x.
    content::ObjectRecord& light = add(render::kKindPointLight);
    light.posX = 64;
    light.sizeA = 100;
    render::setupLights();
    const gfx::D3DLIGHT9& l = device->state().lights[0];
    EXPECT_EQ(l.Type, gfx::D3DLIGHT_POINT);
    const double length =
        std::sqrt(double(l.Position.x) * l.Position.x + double(l.Position.y) * l.Position.y +
                  double(l.Position.z) * l.Position.z);
    // Only the distance from the origin is compared: a rotation or a swap of axes keeps it, and 64
    // / 64 gives 1.
    EXPECT_NEAR(length, 1.0, 1e-6);
    // For sizeA = 100 this comes to a range of 1.
    EXPECT_FLOAT_EQ(l.Range, float(0.64 * 100 / 64.0));
}

TEST_F(RendererTest, OpaqueAndBlendedObjectsDrawOnceEach) {
    // The first box keeps the blend mode left by the reset and stands for the opaque case.
    add(8);
    add(8).blendMode = render::kBlendAdd;
    add(8).blendMode = render::kBlendAlpha;
    render::drawScenePass();
    EXPECT_EQ(device->drawCalls, 3u);
    // The pass ends with the base states back.
    gfx::DWORD v;
    // Device states persist between passes, so whatever the blended boxes changed would otherwise
    // spill into the next pass. An alpha-blended box was added last, which leaves no later opaque
    // object to hide a missing restore.
    device->GetRenderState(gfx::D3DRS_ZWRITEENABLE, &v);
    EXPECT_EQ(v, 1u);
    device->GetRenderState(gfx::D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, 0u);
    device->GetRenderState(gfx::D3DRS_ALPHATESTENABLE, &v);
    EXPECT_EQ(v, 0u);
}

TEST_F(RendererTest, StateSettingKindsDrawNothing) {
    content::ObjectRecord& fog = add(render::kKindFog);
    fog.sizeA = 30;
    fog.sizeB = 300;
    content::ObjectRecord& filter = add(render::kKindFilterSetter);
    filter.posX = 1;
    filter.posY = 2;
    filter.posZ = 1;
    add(render::kKindShadeSetter).posX = 1;
    render::drawScenePass();
    EXPECT_EQ(device->drawCalls, 0u);
    const gfx::DeviceState& st = device->state();
    EXPECT_EQ(st.renderStates[gfx::D3DRS_FOGENABLE], 1u);
    // Fog distances are the sizes divided by 3: 30 gives 10 and 300 gives 100. Render states are
    // integers, so the float is recovered from its bits.
    EXPECT_FLOAT_EQ(gfx::bitsFloat(st.renderStates[gfx::D3DRS_FOGSTART]), 10.0f);
    EXPECT_FLOAT_EQ(gfx::bitsFloat(st.renderStates[gfx::D3DRS_FOGEND]), 100.0f);
    EXPECT_EQ(st.samplerStates[0][gfx::D3DSAMP_MAGFILTER], 1u);
    // Of the three positions only posY is 2, so it is the one that reaches the minifying filter.
    // Looking at sampler 1 as well as sampler 0 shows that the setter is not limited to the first
    // stage.
    EXPECT_EQ(st.samplerStates[1][gfx::D3DSAMP_MINFILTER], 2u);
    EXPECT_EQ(st.renderStates[gfx::D3DRS_SHADEMODE], gfx::D3DSHADE_FLAT);
}

TEST_F(RendererTest, MarkersHiddenUnlessCaptureRevealsNothing) {
    // Normal mode 5 is what makes this box a marker; its kind is the same as that of the boxes
    // drawn in other tests.
    add(8).normalMode = 5;
    render::drawScenePass();
    EXPECT_EQ(device->drawCalls, 0u);
    render::renderer.hideMarkers = 0;
    render::drawScenePass();
    // The counter runs on across passes, so this 1 comes from the second pass alone.
    EXPECT_EQ(device->drawCalls, 1u);
}

TEST_F(RendererTest, TextureStageModesFollowTheTable) {
    add(8).material = 3;
    // The entries are indexed by material, so the box picks them up through its material 3.
    scene.materialStage1[3] = {7, 4};  // add, sphere map
    scene.materialStage2[3] = {9, 9};  // modulate, vertex coordinates
    render::drawScenePass();
    const gfx::DeviceState& st = device->state();
    EXPECT_EQ(st.textureStageStates[1][gfx::D3DTSS_COLOROP], gfx::D3DTOP_ADD);
    EXPECT_EQ(st.textureStageStates[1][gfx::D3DTSS_TEXCOORDINDEX], gfx::D3DTSS_TCI_SPHEREMAP);
    EXPECT_EQ(st.textureStageStates[2][gfx::D3DTSS_COLOROP], gfx::D3DTOP_MODULATE);
    // Stage 2 reads the vertex's coordinate set 0, with a two-component texture transform.
    EXPECT_EQ(st.textureStageStates[2][gfx::D3DTSS_TEXCOORDINDEX], 0u);
    EXPECT_EQ(st.textureStageStates[2][gfx::D3DTSS_TEXTURETRANSFORMFLAGS], gfx::D3DTTFF_COUNT2);
    // The 7 in stage 1's entry is the texture slot bound to that stage.
    EXPECT_EQ(st.textures[1], texgen::gen.textureSlots[7]);
}

}  // namespace
