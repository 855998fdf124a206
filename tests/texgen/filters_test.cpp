// Neighbourhood filters (sharpen, median, dilate, erode, edges, emboss) and the two
// packed blurs.
#include <algorithm>
#include <vector>

#include "layer_stage.h"
#include "platform/random.h"
#include "texgen/operators.h"

namespace texgen_test {
namespace {

TEST_F(LayerStage, FiltersOnFlatLayers) {
    // Every neighbourhood of a flat layer is flat: sharpen gives 5v/2 - v - v/2 = v,
    // median, dilate and erode give v, edges 0 and emboss sqrt(2 x 128^2) = 181.
    struct Case {
        texgen::OperatorFn fn;
        const char* name;
        int grey, expected;
    };
    const Case cases[] = {
        {texgen::sharpen, "sharpen", 101, 101}, {texgen::median, "median", 77, 77},
        {texgen::dilate, "dilate", 77, 77},     {texgen::erode, "erode", 77, 77},
        {texgen::edges, "edges", 0, 0},         {texgen::edges, "edges", 181, 0},
        {texgen::emboss, "emboss", 0, 181},     {texgen::emboss, "emboss", 181, 181},
    };
    for (const Case& c : cases) {
        use(32);
        fill(prev(), {c.grey, c.grey, c.grey, 12});
        fill(out(), {0, 0, 0, 99});
        run(c.fn, {});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(get(out(), x, y), (Pixel{c.expected, c.expected, c.expected, 12}))
                    << c.name << " " << c.grey << " at " << x << "," << y;
    }
}

TEST_F(LayerStage, SharpenWeighsNeighboursAndRepeatsTheBorder) {
    // 120 on 80: centre 300 - 80 - 40 = 180; side neighbour 200 - 360/4 - 320/8 = 70;
    // diagonal 200 - 80 - 360/8 = 75. In the corner the missing neighbours repeat the
    // corner itself: U = L = UL = 120, so 300 - 400/4 - 360/8 = 155. Blue and red 255
    // limit to 255, green 0 among 80s to 0; beside it blue is 200 - 495/4 - 40 = 37.
    fill(prev(), {80, 80, 80, 0});
    set(prev(), 10, 10, {120, 120, 120, 0});
    set(prev(), 0, 0, {120, 120, 120, 0});
    set(prev(), 20, 20, {255, 0, 255, 0});
    run(texgen::sharpen, {});
    EXPECT_EQ(get(out(), 10, 10)[0], 180);
    EXPECT_EQ(get(out(), 11, 10)[0], 70);
    EXPECT_EQ(get(out(), 10, 9)[0], 70);
    EXPECT_EQ(get(out(), 11, 11)[0], 75);
    EXPECT_EQ(get(out(), 5, 5)[0], 80);
    EXPECT_EQ(get(out(), 0, 0)[0], 155);
    EXPECT_EQ(get(out(), 20, 20), (Pixel{255, 0, 255, 0}));
    EXPECT_EQ(get(out(), 21, 20)[0], 37);
}

TEST_F(LayerStage, MaximumAndMinimumSpreadOverThreeByThree) {
    // One pixel 200 on 50 at (0, 0) and at (10, 10): dilate grows each into its 3 x 3
    // neighbourhood (the corner one into 2 x 2), erode removes them.
    fill(prev(), {50, 50, 50, 1});
    set(prev(), 10, 10, {200, 50, 50, 1});
    set(prev(), 0, 0, {200, 50, 50, 1});
    run(texgen::dilate, {});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool near =
                (std::abs(x - 10) <= 1 && std::abs(y - 10) <= 1) || (x <= 1 && y <= 1);
            ASSERT_EQ(get(out(), x, y), (Pixel{near ? 200 : 50, 50, 50, 1})) << x << "," << y;
        }
    run(texgen::erode, {});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(get(out(), x, y), (Pixel{50, 50, 50, 1}));
}

TEST_F(LayerStage, MedianIsTheFifthOfNineWithRepeatedBorders) {
    // A noisy layer against the fifth value of each sorted neighbourhood.
    platform::srand(7);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            set(prev(), x, y,
                {platform::rand() & 255, platform::rand() & 255, platform::rand() & 255, x});
    run(texgen::median, {});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            for (int k = 0; k < 3; ++k) {
                std::vector<int> v;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        v.push_back(
                            get(prev(), std::clamp(x + i, 0, 31), std::clamp(y + j, 0, 31))[k]);
                std::sort(v.begin(), v.end());
                ASSERT_EQ(get(out(), x, y)[k], v[4]) << x << "," << y << " byte " << k;
            }
    EXPECT_EQ(get(out(), 9, 3)[3], 9);
}

TEST_F(LayerStage, EdgesSeeRowStepsOnly) {
    // Blue: rows 0..15 at 10, rows 16..31 at 0: on rows 15 and 16 v = 2 x 10 + 10 + 10 =
    // 40, doubled to 80. Green steps between columns 15 and 16 and gives 0 there. Red
    // steps by 100 and limits to 255.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            set(prev(), x, y, {y < 16 ? 10 : 0, x < 16 ? 10 : 0, y < 16 ? 100 : 0, 3});
    run(texgen::edges, {});
    for (int y = 0; y < 32; ++y) {
        const bool step = y == 15 || y == 16;
        ASSERT_EQ(get(out(), 15, y), (Pixel{step ? 80 : 0, 0, step ? 255 : 0, 3})) << y;
    }
}

TEST_F(LayerStage, EmbossMeasuresTheGradientAroundABias) {
    // Columns 0..15 at 0, 16..31 at 10: at columns 15 and 16 the right side is 30 above
    // the left, gx = 158, gy = 128: sqrt(158^2 + 128^2) = 203.3; elsewhere 181. A step of
    // 100 gives gx = 428: limited to 255.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) set(prev(), x, y, {x < 16 ? 0 : 10, 0, x < 16 ? 0 : 100, 4});
    run(texgen::emboss, {});
    EXPECT_EQ(get(out(), 15, 9), (Pixel{203, 181, 255, 4}));
    EXPECT_EQ(get(out(), 16, 9)[0], 203);
    EXPECT_EQ(get(out(), 17, 9)[0], 181);
    EXPECT_EQ(get(out(), 3, 9), (Pixel{181, 181, 181, 4}));
}

TEST_F(LayerStage, CrossBlurWithoutPassesCopies) {
    fillPattern(prev(), 0);
    for (int i = 0; i < 32 * 32; ++i) prev()[4 * i + 3] = uint8_t(i * 13);
    run(texgen::crossBlur, {0, 200});
    EXPECT_EQ(std::memcmp(out(), prev(), texgen::layerBytes()), 0);
}

TEST_F(LayerStage, BlurPassZeroOnWhiteLosesFourUnitsAndAddsTheBrightness) {
    // 127 + 31 + 31 + 31 + 31 = 251, plus a2, limited to 255; alpha = a2 | alpha.
    struct Case {
        int a2, colour, alpha;
    };
    for (const Case& c : {Case{0, 251, 0x50}, Case{3, 254, 0x53}, Case{10, 255, 0x5A}}) {
        use(32);
        fill(prev(), {255, 255, 255, 0x50});
        run(texgen::crossBlur, {1, c.a2});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(get(out(), x, y), (Pixel{c.colour, c.colour, c.colour, c.alpha}))
                    << c.a2 << " at " << x << "," << y;
    }
}

TEST_F(LayerStage, CrossBlurSpreadsAlongMemoryFromUpdatedLeftNeighbours) {
    // Blue 200 at (0, 6), alone. Pass 0 keeps 100 + 4 x 25 = 200. Pass 1, in memory
    // order: the pixel before it (the end of row 5) gets 200 / 8 = 25; the pixel itself
    // 100 + 25 + 25 / 8 = 153; then each next pixel an eighth of its updated left
    // neighbour: 19, 2, 0.
    fill(prev(), {0, 0, 0, 0});
    set(prev(), 0, 6, {200, 0, 0, 0});
    run(texgen::crossBlur, {2, 0});
    EXPECT_EQ(get(out(), 31, 5)[0], 25);
    EXPECT_EQ(get(out(), 0, 6)[0], 153);
    EXPECT_EQ(get(out(), 1, 6)[0], 19);
    EXPECT_EQ(get(out(), 2, 6)[0], 2);
    EXPECT_EQ(get(out(), 3, 6)[0], 0);
    EXPECT_EQ(get(out(), 0, 7)[0], 0);
    EXPECT_EQ(get(out(), 30, 5)[0], 0);
}

TEST_F(LayerStage, GlowBlurPassZeroRisesFromBelow) {
    // Pass 0 on white: a pixel takes half of the one below and eighths of itself (three
    // times) and of the already updated one above. The margin row above the picture
    // becomes 127 (half of row 0), so row 0 gets 127 + 93 + 15 = 235, row 1 127 + 93 +
    // 29 = 249, then 251; the last row has black below: 93 + 31 = 124.
    fill(prev(), {255, 255, 255, 0x0F});
    run(texgen::glowBlur, {1, 0});
    for (int y = 0; y < 32; ++y) {
        const int v = y == 0 ? 235 : y == 1 ? 249 : y == 31 ? 124 : 251;
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(get(out(), x, y), (Pixel{v, v, v, 0x0F})) << x << "," << y;
    }
}

TEST_F(LayerStage, BlursRunWithTheMostPasses) {
    // The furthest reads (255 rows above, 33 below, 254 pixels aside) stay inside the
    // scratch area and the memory before it; alpha gathers the brightness bit.
    for (int n : {32, 256}) {
        use(n);
        fill(prev(), {200, 100, 50, 0});
        run(texgen::glowBlur, {255, 1});
        EXPECT_EQ(get(out(), n / 2, n / 2)[3], 1);
        run(texgen::crossBlur, {255, 1});
        EXPECT_EQ(get(out(), n / 2, n / 2)[3], 1);
    }
}

}  // namespace
}  // namespace texgen_test
