// The texture cascade with the operations the renderer's stage table uses, generated
// coordinates, the bump environment map, filtering and the mip chain. Quads carry one
// texture coordinate at every corner, so each samples a single, known texel.
#include <cmath>

#include "render_fixture.h"

namespace gfx::test {
namespace {

constexpr D3DCOLOR kDiffuse = 0x806699CC;   // 0.4, 0.6, 0.8, alpha 0.5
constexpr D3DCOLOR kTexture0 = 0xBF80FF40;  // 0.502, 1.0, 0.251, alpha 0.749
constexpr D3DCOLOR kTexture1 = 0x80CC331A;  // 0.8, 0.2, 0.102, alpha 0.502

double channel(D3DCOLOR c, int shift) {
    return double((c >> shift) & 0xFF) / 255.0;
}

struct Rgba {
    double r, g, b, a;
};
Rgba rgba(D3DCOLOR c) {
    return {channel(c, 16), channel(c, 8), channel(c, 0), channel(c, 24)};
}

struct StageCase {
    const char* name;
    DWORD stage1Op;
    Rgba expected;
};

// Stage 0 is the renderer's: texture times diffuse, alpha from the texture. Stage 1
// applies its operation to its texture (argument 1) and the result so far (argument 2),
// each result clamped to 0..1; its alpha operation stays disabled, keeping alpha.
const Rgba kStage0 = {0.4 * 128 / 255.0, 0.6, 0.8 * 64 / 255.0, 191 / 255.0};

class StageTest : public RenderTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageTest, SecondStageCombinesWithTheFirst) {
    const StageCase& c = GetParam();
    device->SetTexture(0, solidTexture(4, kTexture0));
    device->SetTexture(1, solidTexture(4, kTexture1));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, c.stage1Op);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    draw(pixelQuad(0, 0, width, height, 0.5f, kDiffuse, 0.5f, 0.5f));
    const Rgba& e = c.expected;
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, colourOf(e.r, e.g, e.b, e.a)), 1));
}

const Rgba kT1 = rgba(kTexture1);
INSTANTIATE_TEST_SUITE_P(
    Cases, StageTest,
    ::testing::Values(
        StageCase{"disabled", D3DTOP_DISABLE, kStage0},
        // 0.8 + 0.2 = 1.0, 0.2 + 0.6 = 0.8, 0.1 + 0.1.
        StageCase{
            "add",
            D3DTOP_ADD,
            {std::min(1.0, kT1.r + kStage0.r), kT1.g + kStage0.g, kT1.b + kStage0.b, kStage0.a}},
        // Texture minus current: 0.8 - 0.2, and negative results clamp to 0.
        StageCase{"subtract", D3DTOP_SUBTRACT, {kT1.r - kStage0.r, 0.0, 0.0, kStage0.a}},
        StageCase{"modulate",
                  D3DTOP_MODULATE,
                  {kT1.r * kStage0.r, kT1.g* kStage0.g, kT1.b* kStage0.b, kStage0.a}},
        StageCase{"select_texture", D3DTOP_SELECTARG1, {kT1.r, kT1.g, kT1.b, kStage0.a}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, DefaultFirstStageModulatesTextureAndTakesItsAlpha) {
    device->SetTexture(0, solidTexture(4, kTexture0));
    draw(pixelQuad(0, 0, width, height, 0.5f, kDiffuse));
    EXPECT_TRUE(imagesMatch(
        readBack(), Image(width, height, colourOf(kStage0.r, kStage0.g, kStage0.b, kStage0.a)), 1));
}

TEST_F(RenderTest, StagesWithoutTheirTextureEndTheCascade) {
    // Stage 0 modulates with a texture that is not there: the diffuse colour comes out,
    // and stage 1 (which has a texture) is not reached either.
    device->SetTexture(1, solidTexture(4, kTexture1));
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    draw(pixelQuad(0, 0, width, height, 0.5f, kDiffuse));
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, kDiffuse), 0));
    // With stage 0's texture back, stage 1's missing one ends the cascade after stage 0.
    device->SetTexture(0, solidTexture(4, kTexture0));
    device->SetTexture(1, nullptr);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
    draw(pixelQuad(0, 0, width, height, 0.5f, kDiffuse));
    EXPECT_TRUE(imagesMatch(
        readBack(), Image(width, height, colourOf(kStage0.r, kStage0.g, kStage0.b, kStage0.a)), 1));
}

// Texel (x, y) of a 16 x 16 texture: red 16 x + 8, green 16 y + 8.
D3DCOLOR coordinateTexel(int x, int y) {
    return 0xFF000000 | D3DCOLOR(16 * x + 8) << 16 | D3DCOLOR(16 * y + 8) << 8;
}

// The texel (with wrapping) that point sampling reads at (u, v), checked to be far from
// texel edges so that rounding cannot move it.
D3DCOLOR texelAt(double u, double v) {
    u -= std::floor(u);
    v -= std::floor(v);
    const double tu = u * 16.0, tv = v * 16.0;
    EXPECT_GT(std::abs(tu - std::round(tu)), 0.1) << "u too close to a texel edge";
    EXPECT_GT(std::abs(tv - std::round(tv)), 0.1) << "v too close to a texel edge";
    return coordinateTexel(int(tu), int(tv));
}

struct TexGenCase {
    const char* name;
    DWORD index;  // TEXCOORDINDEX
    double nx, ny, nz;
};

class TexGenTest : public RenderTest, public ::testing::WithParamInterface<TexGenCase> {};

TEST_P(TexGenTest, GeneratedCoordinatesOnAKnownNormal) {
    const TexGenCase& c = GetParam();
    // The quad spans a thousandth of a unit around (0, 0, 1) on the view axis, magnified
    // to fill the target: every vertex sees the eye straight ahead, I = (0, 0, 1).
    const float projection[4][4] = {
        {1000, 0, 0, 0}, {0, 1000, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0, 1}};
    setMatrix(D3DTS_PROJECTION, projection);
    device->SetTexture(0, texture(16, coordinateTexel));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, c.index);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    std::vector<Vertex> quad = pixelQuad(0, 0, width, height, 1.0f, 0xFFFFFFFF, 0.9f, 0.9f);
    for (Vertex& v : quad) {
        v.x /= 1000.0f;
        v.y /= 1000.0f;
        v.nx = float(c.nx);
        v.ny = float(c.ny);
        v.nz = float(c.nz);
    }
    draw(quad);
    // R = I - 2 (N.I) N; the sphere map is (Rx / m + 1/2, Ry / m + 1/2) with
    // m = 2 |R - (0, 0, 1)|; the reflection vector gives (Rx, Ry) under COUNT2.
    const double length = std::sqrt(c.nx * c.nx + c.ny * c.ny + c.nz * c.nz);
    const double n[3] = {c.nx / length, c.ny / length, c.nz / length};
    const double r[3] = {2 * n[2] * -n[0], 2 * n[2] * -n[1], 1 - 2 * n[2] * n[2]};
    double u = r[0], v = r[1];
    if (c.index == D3DTSS_TCI_SPHEREMAP) {
        const double m = 2.0 * std::sqrt(r[0] * r[0] + r[1] * r[1] + (r[2] - 1) * (r[2] - 1));
        u = r[0] / m + 0.5;
        v = r[1] / m + 0.5;
    }
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, texelAt(u, v)), 0))
        << "u " << u << ", v " << v;
}

// Normals of unit length (the quad does not normalise them).
INSTANTIATE_TEST_SUITE_P(
    Cases, TexGenTest,
    ::testing::Values(TexGenCase{"sphere_map", D3DTSS_TCI_SPHEREMAP, 0.3, -0.2, -std::sqrt(0.87)},
                      TexGenCase{"sphere_map_other_side", D3DTSS_TCI_SPHEREMAP, -0.55, 0.1,
                                 -std::sqrt(1 - 0.3025 - 0.01)},
                      TexGenCase{"reflection_vector", D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, 0.25,
                                 0.15, -std::sqrt(1 - 0.0625 - 0.0225)},
                      TexGenCase{"reflection_vector_wraps", D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR,
                                 -0.4, 0.35, -std::sqrt(1 - 0.16 - 0.1225)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, TwoComponentTransformMovesVertexCoordinates) {
    // (u, v) enters as (u, v, 1, 0): row 3 of the matrix is the translation.
    const float m[4][4] = {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0.5f, 0.25f, 1, 0}, {0, 0, 0, 1}};
    setMatrix(D3DTS_TEXTURE0, m);
    device->SetTexture(0, texture(16, coordinateTexel));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    draw(pixelQuad(0, 0, width, height, 0.5f, 0xFFFFFFFF, 0.2f, 0.3f));
    // (0.5 * 0.2 + 0.5, 0.3 + 0.25)
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, texelAt(0.6, 0.55)), 0));
}

TEST_F(RenderTest, BumpEnvironmentMapMovesTheNextStagesCoordinates) {
    // As the renderer sets it up: stage 0 texture times diffuse, stage 1 the bump map,
    // stage 2 the environment texture times diffuse, all on coordinate set 0.
    device->SetTexture(0, solidTexture(4, 0xFFFFFFFF));
    device->SetTexture(1, solidTexture(4, 0xFF408000));  // du = 64/255, dv = 128/255
    device->SetTexture(2, texture(16, coordinateTexel));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    device->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // An asymmetric matrix, so that a transposed one shows.
    device->SetTextureStageState(1, D3DTSS_BUMPENVMAT00, floatBits(1.0f));
    device->SetTextureStageState(1, D3DTSS_BUMPENVMAT01, floatBits(0.25f));
    device->SetTextureStageState(1, D3DTSS_BUMPENVMAT10, floatBits(0.5f));
    device->SetTextureStageState(1, D3DTSS_BUMPENVMAT11, floatBits(1.0f));
    draw(pixelQuad(0, 0, width, height, 0.5f, 0xFFFFFFFF, 0.1f, 0.1f));
    // u' = u + M00 du + M10 dv, v' = v + M01 du + M11 dv.
    const double du = 64 / 255.0, dv = 128 / 255.0;
    const D3DCOLOR texel = texelAt(0.1 + du + 0.5 * dv, 0.1 + 0.25 * du + dv);
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, texel), 0));
}

D3DCOLOR halfBlackHalfWhite(int x, int) {
    return x == 0 ? 0xFF000000 : 0xFFFFFFFF;
}

TEST_F(RenderTest, PointAndBilinearFilteringPerSampler) {
    device->SetTexture(0, texture(2, halfBlackHalfWhite));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // u = 0.3 lies in the black texel, 0.1 of a texel past the black texel's centre
    // towards the white one.
    draw(pixelQuad(0, 0, width, height, 0.5f, 0xFFFFFFFF, 0.3f, 0.5f));
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, 0xFF000000), 0));
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    draw(pixelQuad(0, 0, width, height, 0.5f, 0xFFFFFFFF, 0.3f, 0.5f));
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, colourOf(0.1, 0.1, 0.1, 1.0)), 2));
    // Another sampler keeps its own (point) filtering.
    device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetTexture(1, texture(2, halfBlackHalfWhite));
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    draw(pixelQuad(0, 0, width, height, 0.5f, 0xFFFFFFFF, 0.3f, 0.5f));
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, colourOf(0.1, 0.1, 0.1, 1.0)), 2));
}

D3DCOLOR checker(int x, int y) {
    return ((x + y) & 1) ? 0xFFFFFFFF : 0xFF000000;
}

TEST_F(RenderTest, MipChainIsRebuiltFromLevelZero) {
    // An 8 x 8 checkerboard squeezed into one pixel reads its 1 x 1 level, the average
    // of the board: mid grey, opaque (a never-written level would read transparent black).
    device->SetTexture(0, texture(8, checker));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    clear(0xFF0000FF);
    std::vector<Vertex> quad = pixelQuad(5, 5, 6, 6, 0.5f, 0xFFFFFFFF);
    quad[1].u = quad[2].u = quad[4].u = 1.0f;
    quad[2].v = quad[4].v = quad[5].v = 1.0f;
    draw(quad);
    EXPECT_LE(colourDistance(readBack().at(5, 5), 0xFF808080), 1);
}

TEST_F(RenderTest, RewrittenTexturesShowTheirNewPixels) {
    Texture* t = solidTexture(4, 0xFFFF0000);
    device->SetTexture(0, t);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    draw(pixelQuad(0, 0, width, height, 0.5f, 0xFFFFFFFF));
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, 0xFFFF0000), 0));
    D3DLOCKED_RECT locked{};
    t->LockRect(0, &locked, nullptr, 0);
    for (int i = 0; i < 16; ++i) static_cast<D3DCOLOR*>(locked.pBits)[i] = 0xFF00FF00;
    t->UnlockRect(0);
    draw(pixelQuad(0, 0, width, height, 0.5f, 0xFFFFFFFF));
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, 0xFF00FF00), 0));
}

}  // namespace
}  // namespace gfx::test
