// Linear vertex fog: factor f = (end - d) / (end - start), d = |camera z|, clamped per
// vertex and interpolated; colour = f C + (1 - f) fog colour, alpha untouched. Gouraud
// shading interpolates vertex colours; flat shading takes a triangle's first vertex.
#include "render_fixture.h"

namespace gfx::test {
namespace {

class FogTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Camera z up to 10 fits the clip volume's 0..1 depth.
        const float projection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.1f, 0}, {0, 0, 0, 1}};
        setMatrix(D3DTS_PROJECTION, projection);
        device->SetRenderState(D3DRS_FOGENABLE, 1);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        device->SetRenderState(D3DRS_FOGCOLOR, 0x000000FF);
        device->SetRenderState(D3DRS_FOGSTART, floatBits(1.0f));
        device->SetRenderState(D3DRS_FOGEND, floatBits(3.0f));
    }
};

struct FogCase {
    const char* name;
    float start, end, z;
    double f;  // expected factor
};

class FogDistanceTest : public FogTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogDistanceTest, BlendsTowardsTheFogColourWithDistance) {
    const FogCase& c = GetParam();
    device->SetRenderState(D3DRS_FOGSTART, floatBits(c.start));
    device->SetRenderState(D3DRS_FOGEND, floatBits(c.end));
    clear(0xFF000000);
    draw(pixelQuad(0, 0, width, height, c.z, 0x80FFFFFF));
    // White fogged towards blue; the vertex alpha 0x80 is not fogged.
    Image expected(width, height, colourOf(c.f, c.f, 1.0, 128 / 255.0));
    EXPECT_TRUE(imagesMatch(readBack(), expected, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FogDistanceTest,
    ::testing::Values(FogCase{"at_start", 1, 3, 1.0f, 1.0}, FogCase{"middle", 1, 3, 2.0f, 0.5},
                      FogCase{"at_end", 1, 3, 3.0f, 0.0},
                      FogCase{"nearer_than_start", 1, 3, 0.5f, 1.0},
                      FogCase{"beyond_end", 1, 3, 6.0f, 0.0},
                      // Equal start and end fog everything, even in front of the start.
                      FogCase{"start_equals_end", 2, 2, 1.0f, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FogTest, FactorIsClampedPerVertexThenInterpolated) {
    // Left edge at z 0 (f = 1.5, clamped to 1), right edge at z 4 (f = -0.5, clamped
    // to 0): across the quad f falls linearly from 1 to 0. Fogging each pixel from its
    // own distance would keep the left quarter unfogged instead.
    clear(0xFF000000);
    std::vector<Vertex> quad = pixelQuad(0, 0, width, height, 0.0f, 0xFFFFFFFF);
    for (Vertex& v : quad)
        if (v.x > 0.0f) v.z = 4.0f;
    draw(quad);
    Image expected(width, height, 0);
    for (int x = 0; x < width; ++x) {
        // Pixel centre x lies (x + 0.5) / width of the way from the left edge.
        const double f = 1.0 - (x + 0.5) / width;
        expected.fillRect(x, 0, x + 1, height, colourOf(f, f, 1.0, 1.0));
    }
    EXPECT_TRUE(imagesMatch(readBack(), expected, 2));
}

TEST_F(FogTest, FogOffLeavesColoursAlone) {
    device->SetRenderState(D3DRS_FOGENABLE, 0);
    clear(0xFF000000);
    draw(pixelQuad(0, 0, width, height, 3.0f, 0xFF336699));
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, 0xFF336699), 0));
}

TEST_F(RenderTest, GouraudInterpolatesVertexColours) {
    // Red along the left edge, blue along the right.
    std::vector<Vertex> quad = pixelQuad(0, 0, width, height, 0.5f, 0xFFFF0000);
    for (Vertex& v : quad)
        if (v.x > 0.0f) v.colour = 0xFF0000FF;
    draw(quad);
    Image expected(width, height, 0);
    for (int x = 0; x < width; ++x) {
        const double t = (x + 0.5) / width;
        expected.fillRect(x, 0, x + 1, height, colourOf(1.0 - t, 0.0, t, 1.0));
    }
    EXPECT_TRUE(imagesMatch(readBack(), expected, 2));
}

TEST_F(RenderTest, FlatShadingTakesTheFirstVertexOfEachTriangle) {
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    // Both triangles start at the top-left corner, the only red one.
    std::vector<Vertex> quad = pixelQuad(0, 0, width, height, 0.5f, 0xFF0000FF);
    quad[0].colour = quad[3].colour = 0xFFFF0000;
    draw(quad);
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, 0xFFFF0000), 0));
}

}  // namespace
}  // namespace gfx::test
