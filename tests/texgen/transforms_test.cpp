// Whole-picture transforms: rotoZoom, rotoStamp, scroll, spin, tile and mirrorFade.
#include <functional>
#include <optional>
#include <utility>

#include "layer_stage.h"
#include "texgen/operators.h"

namespace texgen_test {
namespace {

using Source = std::optional<std::pair<int, int>>;  // none: black

struct RotoCase {
    const char* name;
    int args[6];
    std::function<Source(int, int)> source;
};

TEST_F(LayerStage, RotoZoomStepsAndZooms) {
    // With a1 = a2 = 128 at N = 32: h = 16, ox = oy = trunc(-127 * 32 / 256) = -15, so
    // U0 = V0 = trunc(-a4 / 64). The start is h + 0.35 a4 sin(phi) + U0 with phi just
    // under -45 degrees: X0 = 16 - 15.833 - 1 = -0.833 and Y0 = -0.846 for a4 = 64, and
    // X0 = -17.666, Y0 = -17.691 for a4 = 128, while a4 / 64 is the step per pixel.
    const RotoCase cases[] = {
        {"one pixel per pixel",
         {128, 128, 0, 64, 64, 64},
         [](int x, int y) -> Source {
             if (x == 0 || y == 0) return std::nullopt;
             return std::pair{x - 1, y - 1};
         }},
        {"half size",
         {128, 128, 0, 128, 64, 64},
         [](int x, int y) -> Source {
             if (x < 9 || x > 24 || y < 9 || y > 24) return std::nullopt;
             return std::pair{2 * (x - 9), 2 * (y - 9)};
         }},
        // a3 = 64: 90 degrees with 3.14 for pi, so cos = 0.0008 and sin = 0.9999997.
        // X0 = 32.83 and Y0 = -0.85; a step right adds one source row, a step down
        // takes one source column away, and the drift stays below 0.03 pixels.
        {"quarter turn",
         {128, 128, 64, 64, 64, 64},
         [](int x, int y) -> Source {
             if (x == 0 || y == 0) return std::nullopt;
             return std::pair{32 - y, x - 1};
         }},
        {"column scale 2",  // px = 2 X: columns 1..16 reach 0.33 .. 30.33
         {128, 128, 0, 64, 128, 64},
         [](int x, int y) -> Source {
             if (x == 0 || x > 16 || y == 0) return std::nullopt;
             return std::pair{2 * x - 2, y - 1};
         }},
    };
    for (const RotoCase& c : cases) {
        use(32);
        fillPattern(prev(), 9);
        fill(out(), {1, 2, 3, 44});
        run(texgen::rotoZoom, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const Source s = c.source(x, y);
                Pixel expected = {0, 0, 0, 44};
                if (s) expected = {s->first, s->second, s->first + s->second, 44};
                ASSERT_EQ(get(out(), x, y), expected) << c.name << " at " << x << "," << y;
            }
    }
}

TEST_F(LayerStage, RotoStampAddsAShiftedLayerWithSaturation) {
    // The stamp of layer 3 uses the one-pixel step of rotoZoom: its pixel (5, 5) lands on
    // (6, 6) and adds to the copy of the previous layer; alpha stays the previous one.
    fill(prev(), {100, 100, 100, 7});
    set(texgen::layer(3), 5, 5, {200, 10, 0, 255});
    fill(out(), {0, 0, 0, 99});
    run(texgen::rotoStamp, {128, 128, 3, 64, 0});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Pixel expected =
                x == 6 && y == 6 ? Pixel{255, 110, 100, 7} : Pixel{100, 100, 100, 7};
            ASSERT_EQ(get(out(), x, y), expected) << x << "," << y;
        }

    // Layer 0 counts as layer 1, here the previous layer itself.
    use(32);
    fill(prev(), {100, 100, 100, 7});
    run(texgen::rotoStamp, {128, 128, 0, 64, 0});
    EXPECT_EQ(get(out(), 0, 5), (Pixel{100, 100, 100, 7}));
    EXPECT_EQ(get(out(), 5, 0), (Pixel{100, 100, 100, 7}));
    EXPECT_EQ(get(out(), 5, 5), (Pixel{200, 200, 200, 7}));
}

struct ScrollCase {
    int n, a1, a2, mode;
    int sx, sy;         // source offset
    bool flipX, flipY;  // destination mirrored
};

TEST_F(LayerStage, ScrollShiftsWithWrapAndFlips) {
    // sx = (a1 + 1) N / 256; sy = 2 (N - N/2 - (a2 + 1) N / 256). At N = 32: a1 = 7 gives
    // 1, a2 = 127 gives 0, a2 = 119 gives 2, a2 = 0 gives 32 (a whole turn). At N = 256
    // a2 = 0 gives 254: the flip after a text also moves it by two rows.
    const ScrollCase cases[] = {
        {32, 7, 127, 0, 1, 0, false, false}, {32, 0, 119, 0, 0, 2, false, false},
        {32, 15, 0, 0, 2, 0, false, false},  {32, 7, 119, 1, 1, 2, true, false},
        {32, 7, 119, 2, 1, 2, false, true},  {32, 7, 119, 3, 1, 2, true, true},
        {32, 7, 119, 4, 0, 0, false, false}, {256, 255, 0, 2, 0, 254, false, true},
    };
    for (const ScrollCase& c : cases) {
        use(c.n);
        fillPattern(prev(), 0);
        for (int y = 0; y < c.n; ++y)
            for (int x = 0; x < c.n; ++x) at(prev(), x, y)[3] = uint8_t(x * 7 + y);
        fill(out(), {1, 1, 1, 1});
        run(texgen::scroll, {c.a1, c.a2, c.mode});
        for (int y = 0; y < c.n; ++y)
            for (int x = 0; x < c.n; ++x) {
                const int dx = c.flipX ? c.n - 1 - x : x;
                const int dy = c.flipY ? c.n - 1 - y : y;
                const int sx = (x + c.sx) % c.n;
                const int sy = (y + c.sy) % c.n;
                // Colour moves, alpha stays where the copy put it.
                const Pixel expected = {sx, sy, (sx + sy) & 255, (dx * 7 + dy) & 255};
                ASSERT_EQ(get(out(), dx, dy), expected)
                    << "mode " << c.mode << " n " << c.n << " at " << dx << "," << dy;
            }
    }
}

TEST_F(LayerStage, SpinAccumulatesTwentyFourCopiesAtTheSmallestStep) {
    // A flat picture: the centre pixel (16, 16) samples itself at every angle. Step
    // a3 x 360 / 256 is at least 15 degrees (24 angles); a3 = 128 gives 180 (2 angles).
    // Mode 0 adds all four bytes, starting from black with the pixel's alpha; mode 1
    // keeps the brightest colour; other modes leave black with the alpha.
    struct Case {
        int a3, mode, grey;
        Pixel centre;
    };
    const Case cases[] = {
        {0, 0, 10, {240, 240, 240, 125}}, {0, 0, 11, {255, 255, 255, 125}},
        {128, 0, 10, {20, 20, 20, 15}},   {0, 1, 10, {10, 10, 10, 5}},
        {0, 2, 10, {0, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        use(32);
        fill(prev(), {c.grey, c.grey, c.grey, 5});
        // a1 = 0, a2 = 127: the scroll before the turns does not move.
        run(texgen::spin, {0, 127, c.a3, c.mode});
        EXPECT_EQ(get(out(), 16, 16), c.centre) << c.a3 << " mode " << c.mode;
    }
}

TEST_F(LayerStage, SpinTakesSamplesOnlyStrictlyInsideTheLayer) {
    // a3 = 255: step 358, angles 0 and 358. Pixel (5, 16) samples itself at both:
    // sx = 16 - 11 cos(358) = 5.007, sy = 16 + 11 sin(2) = 16.38. Pixel (0, 16) at angle
    // 0 has sx = 0, which is left out, and at 358 sx = 0.0098: one sample.
    fill(prev(), {10, 20, 30, 5});
    run(texgen::spin, {0, 127, 255, 0});
    EXPECT_EQ(get(out(), 5, 16), (Pixel{20, 40, 60, 15}));
    EXPECT_EQ(get(out(), 0, 16), (Pixel{10, 20, 30, 10}));
}

TEST_F(LayerStage, TileRepeatsSubsampled) {
    for (int a1 : {0, 1, 2}) {
        use(32);
        fillPattern(prev(), 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) at(prev(), x, y)[3] = uint8_t(x + 32 * y);
        run(texgen::tile, {a1});
        const int k = a1 + 1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int sx = k * x % 32, sy = k * y % 32;
                ASSERT_EQ(get(out(), x, y), (Pixel{sx, sy, sx + sy, (x + 32 * y) & 255}))
                    << a1 << " at " << x << "," << y;
            }
    }
}

TEST_F(LayerStage, MirrorFadeBlendsBothEdgesTowardsTheirAverage) {
    // a1 = 128 at N = 32: w = 8. Left half 101, right half 200, average 150. Depth j:
    // f = (8 - j) 150 / 8; near = f + j 101 / 8, far = f + j 200 / 8.
    const int nearExpected[8] = {150, 143, 137, 130, 125, 119, 112, 106};
    const int farExpected[8] = {150, 156, 162, 168, 175, 181, 187, 193};
    for (int direction : {0, 1, 2}) {
        use(32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int across = direction == 1 ? y : x;
                const int v = across < 16 ? 101 : 200;
                set(prev(), x, y, {v, v, v, 77});
            }
        run(texgen::mirrorFade, {128, direction});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int across = direction == 1 ? y : x;
                int v = across < 16 ? 101 : 200;
                if (direction != 2 && across < 8) v = nearExpected[across];
                if (direction != 2 && across >= 24) v = farExpected[31 - across];
                ASSERT_EQ(get(out(), x, y), (Pixel{v, v, v, 77}))
                    << "direction " << direction << " at " << x << "," << y;
            }
    }
}

TEST_F(LayerStage, MirrorFadeWithoutBandCopies) {
    fillPattern(prev(), 33);
    run(texgen::mirrorFade, {0, 0});
    EXPECT_EQ(std::memcmp(out(), prev(), texgen::layerBytes()), 0);
}

}  // namespace
}  // namespace texgen_test
