// Rasteriser states: blending, alpha test, culling as the viewer sees the winding, depth
// clears, the device's pixel centres and fill rule, the viewport, and the read-back
// orientation.
#include <algorithm>
#include <cstring>

#include "render_fixture.h"

namespace gfx::test {
namespace {

constexpr D3DCOLOR kDest = 0xCC339966;    // 0.2, 0.6, 0.4, alpha 0.8
constexpr D3DCOLOR kSource = 0x40804DE6;  // 0.502, 0.302, 0.902, alpha 0.251

struct BlendCase {
    const char* name;
    DWORD op, source, dest;
    double (*combine)(double s, double d, double sourceAlpha);
};

class BlendTest : public RenderTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, CombinesSourceAndDestination) {
    const BlendCase& c = GetParam();
    clear(kDest);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_BLENDOP, c.op);
    device->SetRenderState(D3DRS_SRCBLEND, c.source);
    device->SetRenderState(D3DRS_DESTBLEND, c.dest);
    draw(pixelQuad(0, 0, width, height, 0.5f, kSource));
    // Every channel, alpha included, blends with the same factors and operation.
    const double sa = ((kSource >> 24) & 0xFF) / 255.0;
    double out[4];
    for (int i = 0, shift = 16; i < 4; ++i, shift = (shift + 24) % 32) {
        const double s = ((kSource >> shift) & 0xFF) / 255.0, d = ((kDest >> shift) & 0xFF) / 255.0;
        out[i] = std::clamp(c.combine(s, d, sa), 0.0, 1.0);
    }
    EXPECT_TRUE(
        imagesMatch(readBack(), Image(width, height, colourOf(out[0], out[1], out[2], out[3])), 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendTest,
    ::testing::Values(BlendCase{"add_one_one", D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ONE,
                                [](double s, double d, double) { return s + d; }},
                      BlendCase{"add_source_alpha", D3DBLENDOP_ADD, D3DBLEND_SRCALPHA,
                                D3DBLEND_INVSRCALPHA,
                                [](double s, double d, double a) { return s * a + d * (1 - a); }},
                      BlendCase{"subtract", D3DBLENDOP_SUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE,
                                [](double s, double d, double) { return s - d; }},
                      BlendCase{"reverse_subtract", D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE,
                                D3DBLEND_ONE, [](double s, double d, double) { return d - s; }},
                      // Min and max ignore the factors.
                      BlendCase{"min", D3DBLENDOP_MIN, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                                [](double s, double d, double) { return std::min(s, d); }},
                      BlendCase{"max", D3DBLENDOP_MAX, D3DBLEND_SRCALPHA, D3DBLEND_ZERO,
                                [](double s, double d, double) { return std::max(s, d); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct AlphaTestCase {
    const char* name;
    DWORD reference;
    D3DCOLOR colour;
    bool drawn;
};

class AlphaTestTest : public RenderTest, public ::testing::WithParamInterface<AlphaTestCase> {};

TEST_P(AlphaTestTest, GreaterOrEqualToTheReference) {
    const AlphaTestCase& c = GetParam();
    clear(0xFF0000FF);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_ALPHAREF, c.reference);
    draw(pixelQuad(0, 0, width, height, 0.5f, c.colour));
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, c.drawn ? c.colour : 0xFF0000FF), 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, AlphaTestTest,
                         ::testing::Values(AlphaTestCase{"alpha_0_ref_1", 1, 0x00FF0000, false},
                                           AlphaTestCase{"alpha_1_ref_1", 1, 0x01FF0000, true},
                                           AlphaTestCase{"alpha_0_ref_0", 0, 0x00FF0000, true},
                                           // Only the low byte of the reference counts: 0x101 is 1.
                                           AlphaTestCase{"low_byte_of_reference", 0x101, 0x00FF0000,
                                                         false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CullCase {
    const char* name;
    DWORD mode;
    bool clockwiseDrawn, counterClockwiseDrawn;
};

class CullTest : public RenderTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullTest, WindingAsSeenThroughTheFixedView) {
    const CullCase& c = GetParam();
    // The renderer's fixed view and projection: vertex (X, Y, Z) is seen at camera
    // (X, -Z, Y + 4), so with Y = 0 the screen has x = X / 4 and y = -Z / 3 (y up).
    const float view[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 4, 1}};
    const float projection[4][4] = {
        {1, 0, 0, 0}, {0, 1.33333337f, 0, 0}, {0, 0, 1.00125158f, 1}, {0, 0, -0.500312686f, 0}};
    setMatrix(D3DTS_VIEW, view);
    setMatrix(D3DTS_PROJECTION, projection);
    device->SetRenderState(D3DRS_CULLMODE, c.mode);
    // Screen (-0.5, -0.5) -> (0.5, -0.5) -> (0, 0.5): counter-clockwise to the viewer.
    const Vertex a{-2, 0, 1.5f, 0, 0, 0, 0xFFFF0000, 0, 0},
        b{2, 0, 1.5f, 0, 0, 0, 0xFFFF0000, 0, 0}, top{0, 0, -1.5f, 0, 0, 0, 0xFFFF0000, 0, 0};
    for (bool clockwise : {false, true}) {
        clear(0xFF000000);
        if (clockwise)
            draw({a, top, b});
        else
            draw({a, b, top});
        // Pixel (8, 9) is at screen (0, -0.125), inside; the corner is outside.
        const Image image = readBack();
        const bool drawn = clockwise ? c.clockwiseDrawn : c.counterClockwiseDrawn;
        EXPECT_EQ(image.at(8, 9), drawn ? 0xFFFF0000u : 0xFF000000u)
            << (clockwise ? "clockwise" : "counter-clockwise");
        EXPECT_EQ(image.at(0, 0), 0xFF000000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CullTest,
                         ::testing::Values(CullCase{"none", D3DCULL_NONE, true, true},
                                           CullCase{"cw", D3DCULL_CW, false, true},
                                           CullCase{"ccw", D3DCULL_CCW, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, DepthClearBeyondOneIsTheFarEnd) {
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 8.0f, 0);
    // At depth exactly 1 only a depth buffer holding the far end lets LESSEQUAL pass.
    draw(pixelQuad(0, 0, width, 8, 1.0f, 0xFFFF0000));
    draw(pixelQuad(0, 8, width, height, 0.999f, 0xFF00FF00));
    Image expected(width, height, 0xFF00FF00);
    expected.fillRect(0, 0, width, 8, 0xFFFF0000);
    EXPECT_TRUE(imagesMatch(readBack(), expected, 0));
    // A nearer clear hides both.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0);
    draw(pixelQuad(0, 0, width, 8, 1.0f, 0xFFFF0000));
    draw(pixelQuad(0, 8, width, height, 0.999f, 0xFF00FF00));
    EXPECT_TRUE(imagesMatch(readBack(), Image(width, height, 0xFF000000), 0));
}

TEST_F(RenderTest, DepthWritesFollowTheirState) {
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    clear(0xFF000000);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    draw(pixelQuad(0, 0, width, height, 0.2f, 0xFFFF0000));
    // Nothing was written at 0.2, so a farther quad still passes.
    draw(pixelQuad(0, 0, width, 8, 0.6f, 0xFF00FF00));
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    draw(pixelQuad(0, 8, width, height, 0.3f, 0xFF0000FF));
    draw(pixelQuad(0, 8, width, height, 0.6f, 0xFFFFFFFF));  // behind the blue, hidden
    Image expected(width, height, 0xFF00FF00);
    expected.fillRect(0, 8, width, height, 0xFF0000FF);
    EXPECT_TRUE(imagesMatch(readBack(), expected, 0));
}

TEST_F(RenderTest, PixelCentresAtIntegersTopLeftEdgesInside) {
    clear(0xFF000000);
    // Edges halfway between centres: X 0.5 .. 2.5 covers the centres 1 and 2.
    draw(screenQuad(0.5, 0.5, 2.5, 2.5, 0.5f, 0xFFFF0000));
    // Edges on centres: the left and top ones are inside, the right and bottom ones not.
    draw(screenQuad(5, 3, 9, 6, 0.5f, 0xFF00FF00));
    Image expected(width, height, 0xFF000000);
    expected.fillRect(1, 1, 3, 3, 0xFFFF0000);
    expected.fillRect(5, 3, 9, 6, 0xFF00FF00);
    EXPECT_TRUE(imagesMatch(readBack(), expected, 0));
}

TEST_F(RenderTest, ViewportLimitsDrawingAndClearing) {
    clear(0xFF000000);
    const D3DVIEWPORT9 viewport = {4, 2, 8, 6, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    // The upper half of clip space is the upper half of the viewport: rows 2 .. 4.
    draw(clipQuad(-1, 1, 1, 0, 0.5f, 0xFF00FF00));
    Image expected(width, height, 0xFF000000);
    expected.fillRect(4, 2, 12, 8, 0xFFFF0000);
    expected.fillRect(4, 2, 12, 5, 0xFF00FF00);
    EXPECT_TRUE(imagesMatch(readBack(), expected, 0));
    // Rectangles are cut to the viewport too.
    const RECT rect = {0, 0, 6, 16};
    device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    expected.fillRect(4, 2, 6, 8, 0xFFFFFFFF);
    EXPECT_TRUE(imagesMatch(readBack(), expected, 0));
}

TEST_F(RenderTest, ReadBackGivesTheTopScreenRowFirst) {
    clear(0xFF000000);
    // Clip-space y from 0.5 to 1 is the top quarter of the screen.
    draw(clipQuad(-1, 1, 1, 0.5, 0.5f, 0xFFFF0000));
    Surface* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    ASSERT_EQ(locked.Pitch, width * 4);
    const uint8_t* bytes = static_cast<const uint8_t*>(locked.pBits);
    // Bytes blue, green, red, alpha.
    const uint8_t red[4] = {0, 0, 255, 255}, black[4] = {0, 0, 0, 255};
    EXPECT_EQ(0, std::memcmp(bytes, red, 4));
    EXPECT_EQ(0, std::memcmp(bytes + 3 * locked.Pitch + 4 * (width - 1), red, 4));
    EXPECT_EQ(0, std::memcmp(bytes + 4 * locked.Pitch, black, 4));
    EXPECT_EQ(0, std::memcmp(bytes + (height - 1) * locked.Pitch, black, 4));
    target->UnlockRect();
}

}  // namespace
}  // namespace gfx::test
