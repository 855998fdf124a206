// Drawing operators: rectangle, disc, text, grain and sparkles.
#include <cmath>
#include <set>
#include <utility>

#include "operator_fixture.h"
#include "texgen/font.h"

namespace {

using texgen::gen;

// The pixels whose colour differs from the previous layer's.
std::set<std::pair<int, int>> changed(const uint8_t* out, const uint8_t* prev, int n) {
    std::set<std::pair<int, int>> result;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (std::memcmp(out + (y * n + x) * 4, prev + (y * n + x) * 4, 3) != 0)
                result.insert({x, y});
    return result;
}

std::set<std::pair<int, int>> box(int x0, int y0, int x1, int y1) {
    std::set<std::pair<int, int>> result;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) result.insert({x, y});
    return result;
}

TEST_F(OperatorTest, RectangleScalesBy255AndTruncatesTowardZero) {
    struct Case {
        int a1, a2, a3, a4;
        int x0, y0, x1, y1;  // the expected filled box
    };
    const Case cases[] = {
        // x0 = 96 * 32 / 255 = 12, y0 = 112 * 32 / 255 = 14, w = 2048 / 255 = 8, h = 4.
        {128, 128, 64, 32, 12, 14, 20, 18},
        // x0 = -5 * 32 / 255 = 0 (toward zero, not -1), w = 320 / 255 = 1.
        {0, 128, 10, 32, 0, 14, 1, 18},
        // a1 = 255 is x = N: x0 = 245 * 32 / 255 = 30, w = 2, ends at the right edge.
        {255, 128, 20, 32, 30, 14, 32, 18},
        // Width 0 draws nothing.
        {128, 128, 0, 200, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        setUpLayers(32);
        run(texgen::rectangle, {c.a1, c.a2, c.a3, c.a4, 200, 100, 50});
        EXPECT_EQ(changed(texgen::layer(1), texgen::layer(0), 32), box(c.x0, c.y0, c.x1, c.y1))
            << c.a1 << " " << c.a3;
        for (auto [x, y] : box(c.x0, c.y0, c.x1, c.y1)) {
            EXPECT_EQ(pixel(x, y)[0], 50);
            EXPECT_EQ(pixel(x, y)[1], 100);
            EXPECT_EQ(pixel(x, y)[2], 200);
        }
        expectAlphaCopied();
    }
}

TEST_F(OperatorTest, DiscFillsStrictlyInsideTheRadius) {
    // cx = cy = 32 * 128 / 255 = 16, r = 1024 / 255 = 4: the points with
    // dx^2 + dy^2 < 16 for dx, dy in -4..3 number 7 + 2 * 7 + 2 * 7 + 2 * 5 = 45.
    setUpLayers(32);
    run(texgen::disc, {128, 128, 32, 10, 20, 30});
    auto inside = changed(texgen::layer(1), texgen::layer(0), 32);
    EXPECT_EQ(inside.size(), 45u);
    EXPECT_TRUE(inside.count({19, 16}));
    EXPECT_TRUE(inside.count({14, 13}));
    EXPECT_FALSE(inside.count({16, 12}));  // distance exactly 4
    EXPECT_EQ(pixel(16, 16)[0], 30);
    EXPECT_EQ(pixel(16, 16)[2], 10);
    expectAlphaCopied();

    // At the left edge only columns 0..3 remain: 7 + 7 + 7 + 5.
    setUpLayers(32);
    run(texgen::disc, {0, 128, 32, 10, 20, 30});
    EXPECT_EQ(changed(texgen::layer(1), texgen::layer(0), 32).size(), 26u);
}

// A font whose only set bit is the leftmost pixel of word 0 (drawn on the cell's lowest
// row) and the rightmost pixel of word 15 (its top row) of glyph `glyph`.
void cornerFont(int glyph) {
    std::memset(gen.fontData, 0, sizeof gen.fontData);
    uint8_t* words = gen.fontData + texgen::kFontHeader + glyph * 32;
    words[0] = 0x80;
    words[31] = 0x01;
}

TEST_F(OperatorTest, TextMapsCharactersToGlyphs) {
    struct Case {
        char c;
        int glyph;
    };
    for (Case c : {Case{'!', 0}, Case{'?', 1}, Case{'.', 2}, Case{',', 3}, Case{'0', 4},
                   Case{'9', 13}, Case{'A', 14}, Case{'Z', 39}}) {
        setUpLayers(32);
        cornerFont(c.glyph);
        const char text[] = {c.c, 0};
        // x = 32 * 64 / 256 = 8, y = 4: the cell spans columns 9..24, rows 5..20.
        run(texgen::text, {64, 32, 16}, text);
        EXPECT_EQ(changed(texgen::layer(1), texgen::layer(0), 32),
                  (std::set<std::pair<int, int>>{{9, 20}, {24, 5}}))
            << c.c;
        EXPECT_EQ(grey(9, 20), 255);
        expectAlphaCopied();
    }
    // Another glyph's character draws nothing.
    setUpLayers(32);
    cornerFont(14);
    run(texgen::text, {64, 32, 16}, "B");
    EXPECT_TRUE(changed(texgen::layer(1), texgen::layer(0), 32).empty());
}

TEST_F(OperatorTest, TextAdvancesOverSpacesAndUnknownCharactersAndSkipsCellsPastTheEdge) {
    setUpLayers(32);
    cornerFont(0);
    // x = 0, advance 5: '!' at 0, ' ' and 'a' move on, '!' at 15, then x = 20 > 16 draws
    // nothing.
    run(texgen::text, {0, 32, 5}, "! a!!");
    EXPECT_EQ(changed(texgen::layer(1), texgen::layer(0), 32),
              (std::set<std::pair<int, int>>{{1, 20}, {16, 5}, {16, 20}, {31, 5}}));
}

TEST_F(OperatorTest, TextWrapsColumnNIntoTheNextRowAndClampsTheRow) {
    setUpLayers(32);
    cornerFont(0);
    // x = 16 = N - 16: the top-right pixel's column is 32, which is column 0 of the row
    // below (row 6 instead of 5).
    run(texgen::text, {128, 32, 16}, "!");
    EXPECT_EQ(changed(texgen::layer(1), texgen::layer(0), 32),
              (std::set<std::pair<int, int>>{{17, 20}, {0, 6}}));

    // y = 31 is limited to 16: rows 17..32, and row 32 (word 0) is outside: only the top
    // pixel at row 17 is drawn; with x = 16 its wrap lands on row 18, column 0.
    setUpLayers(32);
    cornerFont(0);
    run(texgen::text, {128, 255, 16}, "!");
    EXPECT_EQ(changed(texgen::layer(1), texgen::layer(0), 32),
              (std::set<std::pair<int, int>>{{0, 18}}));
    expectNextLayerUntouched();
}

TEST_F(OperatorTest, TextLaysWordZeroOnTheLowestRow) {
    // A glyph "L": a full left column and a full word 0. Word 0 lands on the lowest row,
    // so the bar appears at the bottom of the cell.
    setUpLayers(32);
    std::memset(gen.fontData, 0, sizeof gen.fontData);
    uint8_t* words = gen.fontData + texgen::kFontHeader + texgen::glyphNumber('L') * 32;
    for (int r = 0; r < 16; ++r) words[2 * r] = 0x80;
    words[0] = words[1] = 0xFF;
    run(texgen::text, {0, 0, 16}, "L");
    for (int x = 1; x <= 16; ++x) EXPECT_EQ(grey(x, 16), 255) << x;
    for (int y = 1; y <= 16; ++y) EXPECT_EQ(grey(1, y), 255) << y;
    EXPECT_EQ(changed(texgen::layer(1), texgen::layer(0), 32).size(), 31u);
}

TEST_F(OperatorTest, GrainAddsTheSineHashWithSaturation) {
    setUpLayers(32);
    uint8_t* saturating = texgen::layer(0) + 4 * 2;
    saturating[0] = 200, saturating[1] = 100, saturating[2] = 156;
    run(texgen::grain, {255});
    // p = 0: sin(0) = 0, nothing added. p = 1: sin 97 sin 47 sin 22 * 32768 = -13.6 -> -13,
    // low byte 243. p = 2: 99.92 -> 99. p = 3: -290.7 -> -290, low byte 222.
    const struct { int x, added; } cases[] = {{0, 0}, {1, 243}, {2, 99}, {3, 222}};
    for (auto c : cases)
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(pixel(c.x, 0)[ch], std::min(previous(c.x, 0)[ch] + c.added, 255)) << c.x;
    // 200 + 99 and 156 + 99 stop at 255, 100 + 99 = 199.
    EXPECT_EQ(pixel(2, 0)[0], 255);
    EXPECT_EQ(pixel(2, 0)[1], 199);
    EXPECT_EQ(pixel(2, 0)[2], 255);
    expectAlphaCopied();

    // Amount 128: v = h * 128 / 255: 243 -> 121, 99 -> 49.
    setUpLayers(32);
    run(texgen::grain, {128});
    EXPECT_EQ(pixel(1, 0)[0], previous(1, 0)[0] + 121);
    EXPECT_EQ(pixel(2, 0)[1], previous(2, 0)[1] + 49);
}

TEST_F(OperatorTest, GrainMatchesTheLibrarySineOverALargeLayer) {
    setUpLayers(1024);
    std::memset(texgen::layer(0), 0, texgen::layerBytes());
    run(texgen::grain, {255});
    const size_t pixels = size_t(1024) * 1024;
    for (size_t p = 0; p < pixels; ++p) {
        const double q = double(p);
        const double v = std::sin(97 * q) * std::sin(47 * q) * std::sin(22 * q) * 32768;
        ASSERT_EQ(texgen::layer(1)[4 * p], uint8_t(int32_t(v))) << p;
    }
}

TEST_F(OperatorTest, SparklesPlotTheSineAndCosineBytes) {
    setUpLayers(32);
    // i = 0: sin 0 = 0, cos 0 * 32768 = 32768 -> low byte 0: (0, 0).
    // i = 1: 27573 -> 181 -> 181 * 32 / 256 = 22; 17704 -> 40 -> 5.
    // i = 4: -24798 -> 34 -> 4; -21418 -> 86 -> 10.
    run(texgen::sparkles, {5, 77});
    const std::set<std::pair<int, int>> expected = {{0, 0}, {22, 5}, {12, 23}, {2, 9}, {4, 10}};
    EXPECT_EQ(changed(texgen::layer(1), texgen::layer(0), 32), expected);
    for (auto [x, y] : expected) EXPECT_EQ(grey(x, y), 77);
    expectAlphaCopied();
}

}  // namespace
