// Per-vertex lighting against the D3D formula, evaluated by hand for the one vertex that
// colours a flat-shaded quad: rgb = Ma (G + sum La att) + Md sum(Ld max(N.L, 0) att)
// + Ms sum(Ls (N.H)^P att), each output clamped after the sums, alpha = Md.a.
#include <cmath>

#include "render_fixture.h"

namespace gfx::test {
namespace {

struct Vec {
    double x, y, z;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec unit(Vec a) {
    const double l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

D3DLIGHT9 directional(Vec direction, D3DCOLORVALUE diffuse, D3DCOLORVALUE specular = {}) {
    D3DLIGHT9 l{};
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Direction = {float(direction.x), float(direction.y), float(direction.z)};
    l.Diffuse = diffuse;
    l.Specular = specular;
    return l;
}

class LightingTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        device->SetRenderState(D3DRS_LIGHTING, 1);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
        // Flat shading: the whole quad takes the colour lit at its first vertex.
        device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    }

    // A quad over the whole target at depth z, normal n; its first vertex (top left)
    // is where the lighting is evaluated. Returns that vertex's camera-space position.
    Vec drawQuad(float z, Vec n, D3DCOLOR vertexColour = 0xFFFFFFFF) {
        std::vector<Vertex> quad = pixelQuad(0, 0, width, height, z, vertexColour);
        for (Vertex& v : quad) {
            v.nx = float(n.x);
            v.ny = float(n.y);
            v.nz = float(n.z);
        }
        draw(quad);
        return {quad[0].x, quad[0].y, quad[0].z};
    }

    D3DCOLOR litColour() {
        const Image image = readBack();
        // Flat shading makes every pixel the same.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(image.at(x, y), image.at(0, 0)) << "pixel " << x << ", " << y;
        return image.at(0, 0);
    }

    void setMaterial(D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient, D3DCOLORVALUE specular = {},
                     float power = 0.0f) {
        D3DMATERIAL9 m{};
        m.Diffuse = diffuse;
        m.Ambient = ambient;
        m.Specular = specular;
        m.Power = power;
        device->SetMaterial(&m);
    }

    void addLight(DWORD index, const D3DLIGHT9& light) {
        device->SetLight(index, &light);
        device->LightEnable(index, 1);
    }
};

TEST_F(LightingTest, AmbientOnlyIsMaterialAmbientTimesGlobalAmbient) {
    device->SetRenderState(D3DRS_AMBIENT, 0x00406080);
    setMaterial({0.9f, 0.9f, 0.9f, 0.6f}, {0.5f, 1.0f, 0.25f, 1.0f});
    drawQuad(0.5f, {0, 0, -1});
    // (0.5 * 64, 1 * 96, 0.25 * 128) / 255; alpha is the material's diffuse alpha.
    EXPECT_LE(colourDistance(litColour(), colourOf(32 / 255.0, 96 / 255.0, 32 / 255.0, 0.6)), 1);
}

TEST_F(LightingTest, MaterialSourceColour1TakesTheVertexDiffuse) {
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    setMaterial({1, 1, 1, 1}, {0, 0, 0, 0});
    addLight(0, directional({0, 0, 1}, {1, 1, 1, 0}));
    drawQuad(0.5f, {0, 0, -1}, 0x40336699);
    // N.L = 1: the lit colour is the vertex colour itself, alpha included.
    EXPECT_LE(colourDistance(litColour(), 0x40336699), 1);
}

TEST_F(LightingTest, DirectionalLightUsesTheNormalisedDirection) {
    setMaterial({0.5f, 0.5f, 1.0f, 1.0f}, {0, 0, 0, 0});
    addLight(0, directional({0, -1, 1}, {0.8f, 0.4f, 0.2f, 1}));
    drawQuad(0.5f, {0, 0, -1});
    // L = -norm(0, -1, 1) = (0, .7071, -.7071); N.L = .7071; Md * Ld * .7071.
    const double k = std::sqrt(0.5);
    EXPECT_LE(colourDistance(litColour(), colourOf(0.4 * k, 0.2 * k, 0.2 * k, 1.0)), 1);
}

TEST_F(LightingTest, LightsSumBeforeTheClamp) {
    setMaterial({1, 1, 1, 1}, {0, 0, 0, 0});
    addLight(0, directional({0, 0, 1}, {1.5f, 0.2f, 0.0f, 0}));
    addLight(3, directional({0, 0, 1}, {-0.7f, 0.3f, 0.0f, 0}));
    drawQuad(0.5f, {0, 0, -1});
    // 1.5 - 0.7 = 0.8 (clamping each light first would give 0.3); 0.2 + 0.3 = 0.5.
    EXPECT_LE(colourDistance(litColour(), colourOf(0.8, 0.5, 0.0, 1.0)), 1);
}

TEST_F(LightingTest, LightFacingAwayGivesNoDiffuse) {
    setMaterial({1, 1, 1, 1}, {0, 0, 0, 0});
    addLight(0, directional({0, 0, -1}, {1, 1, 1, 0}));
    drawQuad(0.5f, {0, 0, -1});
    EXPECT_EQ(litColour(), 0xFF000000u);
}

TEST_F(LightingTest, NormalisedNormalsOnlyWhenAskedFor) {
    setMaterial({0.5f, 0.5f, 1.0f, 1.0f}, {0, 0, 0, 0});
    addLight(0, directional({0, -1, 1}, {0.8f, 0.4f, 0.2f, 1}));
    const double k = std::sqrt(0.5);
    // A normal of length 2 doubles N.L unless it is normalised.
    drawQuad(0.5f, {0, 0, -2});
    EXPECT_LE(colourDistance(litColour(), colourOf(0.8 * k, 0.4 * k, 0.4 * k, 1.0)), 1);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    drawQuad(0.5f, {0, 0, -2});
    EXPECT_LE(colourDistance(litColour(), colourOf(0.4 * k, 0.2 * k, 0.2 * k, 1.0)), 1);
}

struct PointCase {
    const char* name;
    float range;
    double expected;  // grey level 0..1
};

class PointLightTest : public LightingTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointLightTest, RangeAndAttenuation) {
    const PointCase& c = GetParam();
    setMaterial({1, 1, 1, 1}, {1, 1, 1, 1});
    // The vertex lit is the quad's first; the light sits 1 unit in front of it.
    const float z = 0.5f;
    const float x = float(2.0 * (-0.5) / width - 1.0), y = float(1.0 - 2.0 * (-0.5) / height);
    D3DLIGHT9 l{};
    l.Type = D3DLIGHT_POINT;
    l.Position = {x, y, z - 1.0f};
    l.Diffuse = {0.3f, 0.3f, 0.3f, 0};
    l.Ambient = {0.1f, 0.1f, 0.1f, 0};
    l.Range = c.range;
    l.Attenuation0 = 0.0f;
    l.Attenuation1 = 0.5f;
    l.Attenuation2 = 0.25f;
    addLight(0, l);
    const Vec at = drawQuad(z, {0, 0, -1});
    ASSERT_FLOAT_EQ(float(at.x), x);
    const double g = c.expected;
    EXPECT_LE(colourDistance(litColour(), colourOf(g, g, g, 1.0)), 1);
}

// d = 1, L = (0, 0, -1), N.L = 1, att = 1 / (0 + 0.5 d + 0.25 d^2) = 4/3:
// inside the range 0.1 * 4/3 (ambient) + 0.3 * 4/3 (diffuse); outside, nothing at all.
INSTANTIATE_TEST_SUITE_P(Cases, PointLightTest,
                         ::testing::Values(PointCase{"inside", 2.0f, 0.4 * 4.0 / 3.0},
                                           PointCase{"at_the_edge", 1.0f, 0.4 * 4.0 / 3.0},
                                           PointCase{"outside", 0.9f, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpecularCase {
    const char* name;
    float power;
    bool localViewer;
};

class SpecularTest : public LightingTest, public ::testing::WithParamInterface<SpecularCase> {};

TEST_P(SpecularTest, HalfVectorPowerAddedAfterTheStages) {
    const SpecularCase& c = GetParam();
    device->SetRenderState(D3DRS_SPECULARENABLE, 1);
    device->SetRenderState(D3DRS_LOCALVIEWER, c.localViewer);
    // A blue texture modulated with the black diffuse: the stages give black, and the
    // specular comes on top of that.
    device->SetTexture(0, solidTexture(4, 0xFF0000FF));
    setMaterial({0, 0, 0, 1}, {0, 0, 0, 0}, {1.0f, 0.5f, 0.0f, 1}, c.power);
    const Vec toLight = unit({0.3, 0.2, -1.0});
    addLight(0, directional({-toLight.x, -toLight.y, -toLight.z}, {0, 0, 0, 0}, {1, 1, 1, 0}));
    const Vec v = drawQuad(0.5f, {0, 0, -1});
    const Vec n = {0, 0, -1};
    // H = norm(L + norm(-V)) with a local viewer, norm(L + (0, 0, -1)) without.
    const Vec toViewer = c.localViewer ? unit({-v.x, -v.y, -v.z}) : Vec{0, 0, -1};
    const Vec h = unit(toLight + toViewer);
    ASSERT_GT(dot(n, toLight), 0.0);
    ASSERT_GT(dot(n, h), 0.0);
    const double s = std::pow(dot(n, h), c.power);
    EXPECT_LE(colourDistance(litColour(), colourOf(s, 0.5 * s, 0.0, 1.0)), 1)
        << "N.H = " << dot(n, h);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpecularTest,
                         ::testing::Values(SpecularCase{"local_viewer", 10.0f, true},
                                           SpecularCase{"distant_viewer", 10.0f, false},
                                           SpecularCase{"power_zero_is_full", 0.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LightingTest, PositionOnlyLinesTakeMaterialAmbient) {
    // The spline's white line: global ambient white, material ambient 1, no normal.
    device->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetTexture(0, solidTexture(4, 0xFFFFFFFF));
    addLight(0, directional({0, 0, 1}, {1, 1, 1, 0}));
    setMaterial({0, 0, 0, 0}, {1, 1, 1, 0});
    clear(0xFF000000);
    // A horizontal line along row 5 (D3D y = 1 - 2 * 5 / 16), from column 2 to 12.
    const float y = 1.0f - 2.0f * 5.0f / 16.0f;
    const float line[3][3] = {{-0.75f, y, 0.5f}, {0.0f, y, 0.5f}, {0.5f, y, 0.5f}};
    device->DrawPrimitiveUP(D3DPT_LINESTRIP, 2, line, 12);
    const Image image = readBack();
    EXPECT_EQ(image.at(6, 5) & 0x00FFFFFF, 0x00FFFFFFu);
    EXPECT_EQ(image.at(6, 4), 0xFF000000u);
    EXPECT_EQ(image.at(6, 6), 0xFF000000u);
}

}  // namespace
}  // namespace gfx::test
