// Operators that move pixels by varying amounts: sineWarp, twirl, lens, displace,
// displaceOffset, channelShift, channelZoom and zoomBlur.
#include "layer_stage.h"
#include "texgen/operators.h"

namespace texgen_test {
namespace {

// The pattern pixel of fillPattern at (x, y) with the given alpha.
Pixel patternAt(int x, int y, int alpha) {
    return {x, y, (x + y) & 255, alpha};
}

TEST_F(LayerStage, SineWarpTruncatesBeforeWrapping) {
    // N = 32, amplitude a = 64 gives 8, frequency 90 gives 90 * 256 / 32 = 720 steps of
    // 0.000545: column 2 is sin(0.785) * 8 = 5.65, column 12 sin(4.71) * 8 = -7.99998.
    // Rows: r = trunc(shift + y), so row 0 of column 12 reads row -7 = 25 and row 10
    // reads row 2. Columns move the same way by the row's shift.
    struct Case {
        int args[4];
        int x, y, sx, sy;
    };
    const Case cases[] = {
        {{64, 90, 0, 0}, 0, 5, 0, 5},    {{64, 90, 0, 0}, 2, 0, 2, 5},
        {{64, 90, 0, 0}, 2, 30, 2, 3},   {{64, 90, 0, 0}, 12, 0, 12, 25},
        {{64, 90, 0, 0}, 12, 10, 12, 2}, {{0, 0, 64, 90}, 0, 2, 5, 2},
        {{0, 0, 64, 90}, 3, 12, 28, 12}, {{0, 0, 0, 0}, 7, 9, 7, 9},
    };
    for (const Case& c : cases) {
        use(32);
        fillPattern(prev(), 0);
        fill(out(), {0, 0, 0, 66});
        run(texgen::sineWarp, {c.args[0], c.args[1], c.args[2], c.args[3]});
        EXPECT_EQ(get(out(), c.x, c.y), patternAt(c.sx, c.sy, 66))
            << c.args[0] << "," << c.args[2] << " at " << c.x << "," << c.y;
    }
}

TEST_F(LayerStage, TwirlBaseAngleTurnsTheDiscAndLeavesTheRest) {
    // a3 = 0 turns by -128 x 0.02453125 = -3.14 (almost half a turn) inside R = 12 about
    // (16, 16), a4 = 128 adds no twist: inside, the left and right halves swap. Outside
    // the disc the copy stays; so does the alpha.
    use(32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) set(prev(), x, y, {x < 16 ? 50 : 200, 0, 0, 9});
    run(texgen::twirl, {128, 128, 0, 128, 96});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            int expected = x < 16 ? 50 : 200;
            if (dx * dx + dy * dy <= 144 && dx >= 2) expected = 50;
            if (dx * dx + dy * dy <= 144 && dx <= -2) expected = 200;
            if (dx >= -1 && dx <= 1 && dx * dx + dy * dy <= 144) continue;  // on the seam
            ASSERT_EQ(get(out(), x, y), (Pixel{expected, 0, 0, 9})) << x << "," << y;
        }
}

TEST_F(LayerStage, TwirlWithRadiusZeroCopies) {
    fillPattern(prev(), 3);
    run(texgen::twirl, {128, 128, 10, 200, 0});
    EXPECT_EQ(std::memcmp(out(), prev(), texgen::layerBytes()), 0);
}

TEST_F(LayerStage, LensStrength128ChangesNothing) {
    fillPattern(prev(), 3);
    run(texgen::lens, {100, 140, 128, 200});
    EXPECT_EQ(std::memcmp(out(), prev(), texgen::layerBytes()), 0);
}

TEST_F(LayerStage, LensMagnifiesTheCentre) {
    // a3 = 96: g = (384 - 512) / 128 = -1, so f = d / R with R = 32 x 128 / 256 = 16:
    // a pixel at distance d reads at distance d^2 / 16 from the centre (16, 16).
    struct Case {
        int x, y, sx, sy;
    };
    const Case cases[] = {
        {16, 16, 16, 16}, {20, 16, 17, 16}, {24, 16, 20, 16},
        {12, 16, 15, 16}, {16, 28, 16, 25}, {19, 20, 16, 17},  // d = 5: f = 0.3125, 16.94 and 17.25
        {0, 0, 0, 0},                                          // outside the radius
    };
    fillPattern(prev(), 3);
    run(texgen::lens, {128, 128, 96, 128});
    for (const Case& c : cases)
        EXPECT_EQ(get(out(), c.x, c.y), patternAt(c.sx, c.sy, 3)) << c.x << "," << c.y;
}

TEST_F(LayerStage, LensStrengthIsARealQuotient) {
    // g = (a3 x 4 - 512) / 128 in steps of 1/32: a3 = 100 gives -0.875 and 159 gives
    // 0.96875 (an integer quotient would make both 0, like 128). R = 16 about (16, 16);
    // f = (16 - d) g / 16 + 1.
    struct Case {
        int a3, x, y, sx, sy;
    };
    const Case cases[] = {
        {100, 20, 16, 17, 16},  // d = 4: f = 0.34375, 17.375
        {100, 24, 16, 20, 16},  // d = 8: f = 0.5625, 20.5
        {100, 12, 16, 14, 16},  // 14.625
        {100, 16, 28, 16, 25},  // d = 12: f = 0.78125, 25.375
        {128, 20, 16, 20, 16},  //
        {159, 20, 16, 22, 16},  // f = 1.7265625, 22.90625
        {159, 16, 24, 16, 27},  // d = 8: f = 1.484375, 27.875
    };
    for (const Case& c : cases) {
        use(32);
        fillPattern(prev(), 3);
        run(texgen::lens, {128, 128, c.a3, 128});
        EXPECT_EQ(get(out(), c.x, c.y), patternAt(c.sx, c.sy, 3))
            << c.a3 << " at " << c.x << "," << c.y;
    }
}

TEST_F(LayerStage, DisplaceMovesByTheMapLayer) {
    // N/2 = 16. Map blue 24 and amount 64: +4 columns; map green 8: -4 rows; green 15
    // gives -64 / 128, which truncates to 0.
    struct Case {
        int mapGreen, a2, a3;
        int dx, dy;
    };
    const Case cases[] = {{8, 0, 0, 0, 0}, {8, 64, 64, 4, -4}, {15, 64, 64, 4, 0}};
    for (const Case& c : cases) {
        use(32);
        fillPattern(prev(), 0);
        fill(texgen::layer(3), {24, c.mapGreen, 0, 0});
        fill(out(), {0, 0, 0, 88});
        run(texgen::displace, {3, c.a2, c.a3});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(get(out(), x, y),
                          patternAt((x + c.dx + 32) % 32, (y + c.dy + 32) % 32, 88))
                    << c.a2 << " at " << x << "," << y;
    }
}

TEST_F(LayerStage, DisplaceOffsetAddsOffsetsAndWraps) {
    // Columns: (24 - 16) 64 / 128 + 3 = 7; rows: 64 (8 - 16) / 128 + 250 = 246 = -10 + 256,
    // wrapped into 0..31 by as many turns as it takes.
    fillPattern(prev(), 0);
    fill(texgen::layer(3), {24, 8, 0, 0});
    run(texgen::displaceOffset, {3, 64, 3, 64, 250});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(get(out(), x, y), patternAt((x + 7) % 32, (y + 246) % 32, 0))
                << x << "," << y;
}

TEST_F(LayerStage, ChannelShiftReadsAlongMemoryByItsOwnValue) {
    // a1 = 64 at N = 32: blue offset = 8 B / 64 pixels, so blue 16 reads 2 pixels on,
    // blue 24 three and blue 40 five. The offset runs along memory into the next row;
    // past the last pixel it continues at the first. Green and red have factor 0, and
    // saturation 255 keeps the picked values.
    use(32);
    fill(prev(), {16, 30, 40, 0});
    set(prev(), 0, 5, {24, 30, 40, 0});
    set(prev(), 1, 0, {40, 30, 40, 0});
    fill(out(), {0, 0, 0, 61});
    run(texgen::channelShift, {64, 0, 0, 255});
    struct Case {
        int x, y, blue;
    };
    const Case cases[] = {
        {30, 4, 24},   // reads (0, 5)
        {0, 5, 16},    // reads (3, 5)
        {31, 4, 16},   // reads (1, 5)
        {31, 31, 40},  // reads pixel 1025 - 1024 = (1, 0)
        {1, 0, 16},    // reads (6, 0)
    };
    for (const Case& c : cases)
        EXPECT_EQ(get(out(), c.x, c.y), (Pixel{c.blue, 30, 40, 61})) << c.x << "," << c.y;
}

TEST_F(LayerStage, ChannelShiftSaturationMixesTowardsGrey) {
    // No shift. Sum 30 + 60 + 91 = 181; a4 = 0: grey 181 x 255 / 765 = 60 alone;
    // a4 = 128: grey 181 x 127 / 765 = 30, plus 128 v / 255 = 15, 30, 45.
    struct Case {
        int a4;
        Pixel expected;
    };
    for (const Case& c :
         {Case{0, {60, 60, 60, 0}}, Case{128, {45, 60, 75, 0}}, Case{255, {30, 60, 91, 0}}}) {
        use(32);
        fill(prev(), {30, 60, 91, 200});
        run(texgen::channelShift, {0, 0, 0, c.a4});
        EXPECT_EQ(get(out(), 7, 7), c.expected) << c.a4;
        run(texgen::channelZoom, {0, 0, 0, c.a4});
        EXPECT_EQ(get(out(), 7, 7), c.expected) << c.a4;
    }
}

TEST_F(LayerStage, ChannelZoomScalesTowardsTheCentreByTheChannelValue) {
    // a1 = 255 at N = 32: Z = 31. Blue 255 gives F = 65536 + 7905, so column 0 of row 16
    // reads column 16 + trunc(-16 x 65536 / 73441) = 16 - 14 = 2, and column 1 reads 3.
    // Green has factor 0 and stays where it is.
    use(32);
    fill(prev(), {255, 0, 0, 0});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) at(prev(), x, y)[1] = uint8_t(x);
    set(prev(), 2, 16, {254, 2, 0, 0});
    run(texgen::channelZoom, {255, 0, 0, 255});
    EXPECT_EQ(get(out(), 0, 16), (Pixel{254, 0, 0, 0}));
    EXPECT_EQ(get(out(), 1, 16), (Pixel{255, 1, 0, 0}));
    EXPECT_EQ(get(out(), 16, 16), (Pixel{255, 16, 0, 0}));
}

TEST_F(LayerStage, ZoomBlurAveragesAroundThePulledInSample) {
    // a2 = 128: source = trunc(16 + (i - 16) 127 / 255), so columns 23, 24 read 19,
    // 25, 26 read 20, 27, 28 read 21; rows 14, 15 read 15, rows 16..18 read 16, rows 19,
    // 20 read 17. One bright blue pixel 80 at (20, 16): every pixel whose sample has it as
    // a four-neighbour gets 80 / 8; the pixel itself keeps 4 x 80 / 8 of its own.
    fill(prev(), {0, 0, 0, 31});
    set(prev(), 20, 16, {80, 0, 0, 31});
    run(texgen::zoomBlur, {1, 128});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int expected = 0;
            const bool sideColumn = x == 23 || x == 24 || x == 27 || x == 28;
            if (sideColumn && y >= 16 && y <= 18) expected = 10;
            if ((x == 25 || x == 26) && (y == 14 || y == 15 || y == 19 || y == 20)) expected = 10;
            if (x == 20 && y == 16) expected = 40;
            ASSERT_EQ(get(out(), x, y), (Pixel{expected, 0, 0, 31})) << x << "," << y;
        }
}

TEST_F(LayerStage, ZoomBlurWithoutPassesCopies) {
    fillPattern(prev(), 17);
    run(texgen::zoomBlur, {0, 100});
    EXPECT_EQ(std::memcmp(out(), prev(), texgen::layerBytes()), 0);
}

}  // namespace
}  // namespace texgen_test
