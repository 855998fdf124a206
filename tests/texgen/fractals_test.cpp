// Fractal generators: Mandelbrot and Julia escape counts, the fern's point sequence.
#include "operator_fixture.h"
#include "platform/numbers.h"
#include "platform/random.h"

namespace {

TEST_F(OperatorTest, MandelbrotCountsEscapesOfOneConstant) {
    struct Case {
        int a1, a3, count;
    };
    // With both spans 0 every pixel sees c = (a1 / 800 - 0.777, a3 / 800 - 0.777).
    // c = (-0.777, -0.777): |z|^2 runs 1.21, 0.79, 2.22, 7.57, then 49 > 16 after four
    // completed iterations. c = (-0.45825, -0.45825) lies in the main cardioid and never
    // escapes, which counts as 255.
    for (Case c : {Case{0, 0, 4}, Case{255, 255, 255}}) {
        setUpLayers(32);
        run(texgen::mandelbrot, {c.a1, 0, c.a3, 0});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(grey(x, y), c.count) << x << "," << y;
        expectAlphaKept();
    }
}

TEST_F(OperatorTest, MandelbrotSpansRunAlongColumnsAndRows) {
    // A column span changes values along a row only, a row span along a column only;
    // the first pixel is always c = (x0, y0).
    setUpLayers(32);
    run(texgen::mandelbrot, {0, 255, 0, 0});
    for (int y = 1; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(grey(x, y), grey(x, 0));
    EXPECT_EQ(grey(0, 0), 4);
    EXPECT_NE(grey(31, 0), grey(0, 0));

    run(texgen::mandelbrot, {0, 0, 0, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 1; x < 32; ++x) ASSERT_EQ(grey(x, y), grey(0, y));
    EXPECT_EQ(grey(0, 0), 4);
    EXPECT_NE(grey(0, 31), grey(0, 0));
}

TEST_F(OperatorTest, JuliaCountsStepsWithTheLateEscapeTest) {
    setUpLayers(32);
    // c = 0: z squares itself. |z| < 1 never escapes: all 120 steps, f = 0, grey 255.
    // (31, 31): |z|^2 = 1.877, 3.52, 12.4: the loop stops after the step that computed
    // 12.4, f = 117, 255 - trunc(117 / 120 * 255) = 255 - 248 = 7.
    // (31, 16): |z|^2 = 1.189, 1.413, 1.995, 3.98, 15.9: f = 115, 255 - 244 = 11.
    run(texgen::julia, {0, 0});
    EXPECT_EQ(grey(0, 0), 255);
    EXPECT_EQ(grey(16, 16), 255);
    EXPECT_EQ(grey(31, 0), 255);
    EXPECT_EQ(grey(31, 31), 7);
    EXPECT_EQ(grey(31, 16), 11);
    EXPECT_EQ(grey(16, 31), 11);
    expectAlphaKept();
}

// The escape-time rules pixel by pixel, written out as stated.
int mandelbrotReference(const int* a, int n, int x, int y) {
    const double dx = platform::toSingle(a[1] * 10 * 0.000125 / n);
    const double dy = platform::toSingle(a[3] * 10 * 0.000125 / n);
    double im = a[2] * 10 * 0.000125 - 0.777;
    for (int i = 0; i < y; ++i) im += dy;
    double re = platform::toSingle(a[0] * 10 * 0.000125 - 0.777);
    for (int j = 0; j < x; ++j) re = platform::toSingle(re + dx);
    double zr = re, zi = im;
    for (int k = 0; k < 256; ++k) {
        if (zr * zr + zi * zi > 16) return k;
        const double next = platform::toSingle(zr * zr - zi * zi + re);
        zi = 2 * zr * zi + im;
        zr = next;
    }
    return 255;
}

int juliaReference(const int* a, int n, int x, int y) {
    const double cr = platform::toSingle(-a[0] * 20 * 0.000125);
    const double ci = platform::toSingle(-a[1] * 20 * 0.000125);
    double zr = float(x) / float(n), zi = float(y) / float(n), m = 1;
    float f = 120;
    while (m < 4) {
        m = zr * zr + zi * zi;
        const double next = platform::toSingle(zr * zr - zi * zi + cr);
        zi = platform::toSingle(2 * zr * zi + ci);
        zr = next;
        f -= 1;
        if (f <= 0) break;
    }
    const int v = 255 - int(f * (1.0 / 120) * 255);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

TEST_F(OperatorTest, FractalsMatchThePixelByPixelRules) {
    // Then the content's Mandelbrot and Julia arguments (a1 = 120, a2 = 240), and a Julia
    // constant whose inner points end in an exact cycle of four steps.
    const int cases[][4] = {{0, 255, 0, 255},   {100, 40, 60, 90},   {255, 0, 3, 255},
                            {17, 200, 200, 31}, {100, 120, 40, 120}, {120, 240, 0, 0},
                            {40, 120, 0, 0}};
    for (const auto& a : cases) {
        setUpLayers(64);
        run(texgen::mandelbrot, {a[0], a[1], a[2], a[3]});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(grey(x, y), mandelbrotReference(a, 64, x, y)) << x << "," << y;
        run(texgen::julia, {a[0], a[1]});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(grey(x, y), juliaReference(a, 64, x, y)) << x << "," << y;
    }
}

// The n-th result of the generator after srand(seed) (n from 1).
int nthRandom(uint32_t seed, int n) {
    platform::srand(seed);
    int r = 0;
    for (int i = 0; i < n; ++i) r = platform::rand();
    return r;
}

TEST_F(OperatorTest, FernDrawsA2Times1000MinusOnePoints) {
    setUpLayers(64);
    run(texgen::fern, {3, 0, 0, 0, 0, 0, 0});
    // No points: the previous layer with its colour cleared.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(grey(x, y), 0);
    expectAlphaCopied();

    run(texgen::fern, {3, 1, 0, 0, 0, 0, 0});
    // 999 random numbers from srand(0).
    const int next = platform::rand();
    EXPECT_EQ(next, nthRandom(0, 1000));
    // The first is 38 (state 2531011): r = 0.0012 picks (0, 0, 0, 0.16, 0), which keeps
    // (0, 0) and plots column cx = 64 * 113 / 256 = 28, row cy = 64 * 24 / 256 = 6.
    EXPECT_EQ(nthRandom(0, 1), 38);
    EXPECT_EQ(grey(28, 6), 255);
    int white = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_TRUE(grey(x, y) == 0 || grey(x, y) == 255);
            white += grey(x, y) == 255;
            // The plot test is strict: column 0 and row 0 stay empty.
            if (x == 0 || y == 0) {
                ASSERT_EQ(grey(x, y), 0);
            }
        }
    EXPECT_GT(white, 50);
    expectAlphaCopied();
}

TEST_F(OperatorTest, FernCustomMapsReplaceTheDefaultOnes) {
    // Variant 0 replaces the main map (0.1 < r <= 0.86): C1..C4 = 0, C5 = (192 - 128) / 64
    // = 1 sends every point to (1, 0), plotted at column cx = 28, row sy + cy = 4 + 6.
    setUpLayers(64);
    run(texgen::fern, {0, 1, 128, 128, 128, 128, 192});
    EXPECT_EQ(grey(28, 10), 255);

    // A main map that doubles the point runs off to infinity and NaN: nothing may be
    // drawn outside the layer (and no conversion may overflow).
    run(texgen::fern, {0, 255, 255, 255, 255, 255, 255});
    expectNextLayerUntouched();
}

}  // namespace
