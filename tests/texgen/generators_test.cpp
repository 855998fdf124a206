// Pattern generators: cells, sine plasma, checkerboard, value noise and gradient.
#include <cmath>
#include <set>
#include <utility>

#include "operator_fixture.h"
#include "platform/random.h"

namespace {

using texgen::gen;

int isqrt(int v) {
    int r = 0;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

struct CheckerCase {
    int n, a1, a2;
    int cellWidth, cellHeight;  // (a + 1) * N / 256, limited to 1..N
};

TEST_F(OperatorTest, CheckerCellSizes) {
    const CheckerCase cases[] = {
        {32, 0, 0, 1, 1},       // 1 * 32 / 256 = 0, raised to 1
        {32, 7, 15, 1, 2},      // 8 * 32 / 256 = 1; 16 * 32 / 256 = 2
        {64, 10, 63, 2, 16},    // 11 * 64 / 256 = 2 (2.75); 64 * 64 / 256 = 16
        {32, 255, 255, 32, 32}  // one cell covering the whole layer
    };
    for (const CheckerCase& c : cases) {
        setUpLayers(c.n);
        run(texgen::checker, {c.a1, c.a2});
        for (int y = 0; y < c.n; ++y)
            for (int x = 0; x < c.n; ++x) {
                const int expected = (x / c.cellWidth + y / c.cellHeight) % 2 ? 255 : 0;
                ASSERT_EQ(grey(x, y), expected) << c.n << " " << c.a1 << " " << x << "," << y;
            }
        expectAlphaKept();
    }
}

TEST_F(OperatorTest, GradientRunsFromStartToOneStepShortOfEnd) {
    setUpLayers(32);
    // End (red 255, green 100, blue 0), start (red 0, green 100, blue 255).
    run(texgen::gradient, {255, 100, 0, 0, 100, 255});
    struct Row {
        int y, red, green, blue;
    };
    // t = y / 32: row 16 gives 127.5 -> 127; row 31 gives 255 * 31/32 = 247.03 and
    // 255 / 32 = 7.97, truncated.
    for (Row r : {Row{0, 0, 100, 255}, Row{16, 127, 100, 127}, Row{31, 247, 100, 7}})
        for (int x : {0, 13, 31}) {
            EXPECT_EQ(pixel(x, r.y)[2], r.red) << r.y;
            EXPECT_EQ(pixel(x, r.y)[1], r.green) << r.y;
            EXPECT_EQ(pixel(x, r.y)[0], r.blue) << r.y;
        }
    expectAlphaKept();
}

TEST_F(OperatorTest, SinePlasmaRoundsHalvesToEven) {
    setUpLayers(32);
    // fx = 1, fy = 0: value = round(63.5 sin((32 - x) 2pi/32) + 127). At x = 8 the sine is
    // -1 (63.5 -> 64), at x = 24 it is +1 (190.5 -> 190), at x = 0 and 16 it is 0.
    run(texgen::sinePlasma, {64, 0, 0, 0});
    for (int y : {0, 17}) {
        EXPECT_EQ(grey(8, y), 64);
        EXPECT_EQ(grey(24, y), 190);
        EXPECT_EQ(grey(0, y), 127);
        EXPECT_EQ(grey(16, y), 127);
    }
    expectAlphaKept();

    // Both waves: -1 + -1 gives 0 at (8, 8), +1 + +1 gives 254 at (24, 24).
    run(texgen::sinePlasma, {64, 0, 64, 0});
    EXPECT_EQ(grey(8, 8), 0);
    EXPECT_EQ(grey(24, 24), 254);
    EXPECT_EQ(grey(8, 24), 127);

    // Phase only: sin(8 * 2pi/32) = 1 everywhere, 190.5 -> 190.
    run(texgen::sinePlasma, {0, 8, 0, 0});
    EXPECT_EQ(grey(5, 9), 190);
}

// Four points at the centre (spread 0) with scale 32: the shade of pixel (j, i) is
// trunc(32 d) >> 5 = floor(d) for d the distance to column 16, row 15 (dy = i - X + 1).
// Column N of a row lands on column 0 of the next row, which keeps the darker value.
int centredShade(int j, int i) {
    int shade = isqrt((j - 16) * (j - 16) + (i - 15) * (i - 15));
    if (j == 0 && i > 0) shade = std::min(shade, isqrt(256 + (i - 16) * (i - 16)));
    return shade;
}

TEST_F(OperatorTest, CellsShadeByDistanceAndWrapTheLastColumn) {
    setUpLayers(32);
    run(texgen::cells, {0, 0, 4, 32});
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) ASSERT_EQ(grey(j, i), centredShade(j, i)) << j << "," << i;
    // Column 0 of row 31 is darker through the wrap from row 30 (21 instead of 22),
    // and the wrap out of the last row does not reach the next layer.
    EXPECT_EQ(grey(0, 31), 21);
    expectNextLayerUntouched();
    expectAlphaKept();

    // One point: the column offsets past the table count as 0, so whatever the spread,
    // the point sits at the centre and the picture is the same.
    setUpLayers(32);
    run(texgen::cells, {0, 255, 4, 8});
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) ASSERT_EQ(grey(j, i), centredShade(j, i)) << j << "," << i;
}

TEST_F(OperatorTest, CellsPlacePointsFromTheSineTable) {
    setUpLayers(32);
    // spread 16, step 1230: angles (k * 1230) / 50 = 0, 24, 49, 73 | 98, 123, 147, 172
    // degrees; point p sits at row 16 - T[p], column 16 - T[p + 4]:
    // (16, 0.16), (9.49, 2.58), (3.92, 7.29), (0.70, 13.77). Black (shade 0) marks the
    // pixels closer than 1 to a point, with rows measured as i + 1.
    run(texgen::cells, {8, 128, 4, 32});
    std::set<std::pair<int, int>> black;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (grey(x, y) == 0) black.insert({x, y});
    const std::set<std::pair<int, int>> expected = {
        {13, 0}, {14, 0}, {7, 2}, {7, 3}, {8, 3}, {2, 8}, {3, 8}, {2, 9}, {3, 9}, {0, 15}, {1, 15}};
    EXPECT_EQ(black, expected);
}

TEST_F(OperatorTest, CellsWithoutPointsLeaveWhite) {
    setUpLayers(32);
    run(texgen::cells, {0, 0, 4, 7});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(grey(x, y), 255);
    expectAlphaKept();
}

// The noise table byte t for a seed, from the generator sequence directly.
uint8_t noiseByte(uint32_t seed, int t) {
    platform::srand(seed);
    int r = 0;
    for (int i = 0; i <= t; ++i) r = platform::rand();
    return uint8_t((r + 47) % 256);
}

TEST_F(OperatorTest, CloudNoiseWithOctaveLimitOneIsBlackAfterFillingTheTable) {
    setUpLayers(32);
    run(texgen::cloudNoise, {0, 9, 1});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(grey(x, y), 0);
    expectAlphaCopied();
    // (32 + 256)^2 random numbers were drawn.
    const int next = platform::rand();
    platform::srand(9);
    for (int i = 0; i < 288 * 288; ++i) platform::rand();
    EXPECT_EQ(next, platform::rand());
    EXPECT_EQ(gen.scratchBuffer[0], noiseByte(9, 0));
    EXPECT_EQ(gen.scratchBuffer[288 * 288 - 1], noiseByte(9, 288 * 288 - 1));
}

TEST_F(OperatorTest, CloudNoiseSeedOneActsAsSeed255) {
    setUpLayers(32);
    run(texgen::cloudNoise, {0, 1, 0});
    // srand(255): state 255 * 214013 + 2531011 = 57104326, >> 16 = 871; 871 + 47 = 918 -> 150.
    EXPECT_EQ(gen.scratchBuffer[0], 150);
}

TEST_F(OperatorTest, CloudNoiseSamplesTheTableWithRowLengthN) {
    // Detail 0 (k = 16), limit 2: one octave, s = 1 * 16 / 2 = 8, weight (1 + 2) / 2.
    // Around h = 16: U = (x - 16) / 8 + 17, so x = 16 reads cell 17 exactly and x = 20
    // halfway between cells 17 and 18; P(c, r) is byte r * 32 + c.
    setUpLayers(32);
    run(texgen::cloudNoise, {0, 5, 2});
    auto p = [](int c, int r) { return int(noiseByte(5, r * 32 + c)); };
    EXPECT_EQ(grey(16, 16), std::min(p(17, 17) * 3 / 2, 255));
    const int top = (p(17, 17) + p(18, 17)) / 2;  // halves: the truncated mean
    EXPECT_EQ(grey(20, 16), std::min(top * 3 / 2, 255));
    const int bottom = (p(17, 18) + p(18, 18)) / 2;
    EXPECT_EQ(grey(20, 20), std::min((top + bottom) / 2 * 3 / 2, 255));

    // Limit 3: octaves 1 and 2; at the centre they read cells 17 and 18 with weights
    // 3 / 3 and 4 / 3.
    setUpLayers(32);
    run(texgen::cloudNoise, {0, 5, 3});
    EXPECT_EQ(grey(16, 16), std::min(int(p(17, 17) + p(18, 18) * 4 / 3.0), 255));
    expectAlphaCopied();
}

TEST_F(OperatorTest, CloudNoiseAddsRealQuotients) {
    // Detail 0 (k = 16), limit 5: octaves 1, 2 and 4 with spans 3, 6 and 12 and weights
    // 3/5, 4/5 and 6/5. The centre (16, 16) reads cells 17, 18 and 20 exactly. Summed
    // per term as integers the fractions would be lost.
    const struct {
        int seed;
        uint8_t p17, p18, p20;  // bytes at (17, 17), (18, 18) and (20, 20)
        int expect;
    } cases[] = {
        {3, 8, 33, 71, 116},     // 4.8 + 26.4 + 85.2 = 116.4 (per term: 115)
        {39, 19, 81, 139, 243},  // 11.4 + 64.8 + 166.8 = 243 (per term: 241)
    };
    for (const auto& c : cases) {
        setUpLayers(32);
        run(texgen::cloudNoise, {0, c.seed, 5});
        EXPECT_EQ(noiseByte(c.seed, 17 * 32 + 17), c.p17);
        EXPECT_EQ(noiseByte(c.seed, 18 * 32 + 18), c.p18);
        EXPECT_EQ(noiseByte(c.seed, 20 * 32 + 20), c.p20);
        EXPECT_EQ(grey(16, 16), c.expect) << c.seed;
    }
}

// The octave sum written out with the blends in double precision and the sum, as the
// positions, in single precision.
int cloudNoiseReference(int n, int detail, int limit, int x, int y) {
    const int k = detail * 2 + 16, h = n / 2;
    float sum = 0;
    for (int o = 1; o < limit; o *= 2) {
        const int s = std::max(o * k / limit, 1);
        const float u = float(x - h) / float(s) + float(h) + float(o);
        const float v = float(y - h) / float(s) + float(h) + float(o);
        const int iu = int(u), iv = int(v);
        const float fu = u - float(iu), fv = v - float(iv);
        auto p = [&](int c, int r) { return double(gen.scratchBuffer[size_t(r) * n + c]); };
        const int top = int(p(iu + 1, iv) * fu + p(iu, iv) * (1 - double(fu))) % 256;
        const int bottom = int(p(iu + 1, iv + 1) * fu + p(iu, iv + 1) * (1 - double(fu))) % 256;
        const int q = int(top * (1 - double(fv)) + bottom * double(fv));
        sum += float(q * (o + 2)) / float(limit);
    }
    return std::min(int(sum), 255);
}

TEST_F(OperatorTest, CloudNoiseMatchesTheBlendsComputedInDouble) {
    for (int limit : {255, 7}) {
        setUpLayers(64);
        run(texgen::cloudNoise, {13, 77, limit});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(grey(x, y), cloudNoiseReference(64, 13, limit, x, y)) << x << "," << y;
    }
}

}  // namespace
