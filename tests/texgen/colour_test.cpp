// The combiner, the radial light and the per-pixel colour and alpha operators.
#include "layer_stage.h"
#include "texgen/operators.h"

namespace texgen_test {
namespace {

TEST_F(LayerStage, CombineModes) {
    // A = 100 weighted 128 gives 50, B = 50 weighted 64 gives 12 (3200 / 256).
    struct Case {
        int a, b, wa, wb, mode, expected;
    };
    const Case cases[] = {
        {255, 255, 255, 255, 0, 255},  // 254 + 254, limited
        {100, 50, 128, 64, 0, 62},    {77, 77, 200, 200, 1, 0},
        {100, 50, 128, 64, 1, 38},    {100, 50, 128, 64, 2, 0},
        {50, 100, 64, 128, 2, 38},    {128, 128, 255, 255, 3, 254},  // gain of four
        {100, 50, 128, 64, 4, 100},   {100, 50, 128, 64, 5, 25},
        {100, 50, 128, 64, 6, 62},  // unknown modes add like mode 0
    };
    for (const Case& c : cases) {
        use(32);
        fill(texgen::layer(3), {c.a, c.a, c.a, 1});
        fill(texgen::layer(4), {c.b, c.b, c.b, 2});
        fill(out(), {9, 9, 9, 44});
        run(texgen::combine, {3, 4, c.wa, c.wb, c.mode});
        EXPECT_EQ(get(out(), 5, 6), (Pixel{c.expected, c.expected, c.expected, 44}))
            << c.a << "," << c.b << " mode " << c.mode;
    }
}

TEST_F(LayerStage, CombineReadsEachByteOfItsOwnPixelAndMayReadItself) {
    fillPattern(texgen::layer(3), 0);
    fill(out(), {10, 20, 30, 40});
    // Layer 2 is the layer being written: each byte is read before it is replaced.
    // Halves of (7, 9, 16) and (10, 20, 30) add up.
    run(texgen::combine, {3, 2, 128, 128, 0});
    EXPECT_EQ(get(out(), 7, 9), (Pixel{3 + 5, 4 + 10, 8 + 15, 40}));
}

TEST_F(LayerStage, CombineLayerNumbersPastTheStackNameItsLastLayer) {
    // At N = 1024 the stack holds 63 layers: 255 means layer 62.
    use(1024);
    fill(texgen::layer(62), {100, 100, 100, 0});
    fill(texgen::layer(3), {50, 50, 50, 0});
    run(texgen::combine, {255, 3, 255, 255, 0});
    EXPECT_EQ(get(out(), 1000, 1000), (Pixel{99 + 49, 99 + 49, 99 + 49, 0}));
    std::memset(texgen::layer(62), 0, texgen::layerBytes());
}

TEST_F(LayerStage, RadialLightFadesTowardsTheRadius) {
    // Centre (16, 16), R = 16, strength 255: w = (16 - d) 16 x 255 / 1024 / 17 =
    // (16 - d) x 0.234375, at most 1. Red a3 = 160 adds 32 x 1.984375 = 63.5 x w, blue
    // a5 = 96 takes it away, green 128 stays. d = 13: w = 0.703125, +-44.65;
    // d = 14: w = 0.46875, +-29.77; d = 0: w = 1.
    struct Case {
        int x, y;
        Pixel expected;
    };
    const Case cases[] = {
        {29, 16, {55, 100, 144, 3}},
        {30, 16, {70, 100, 129, 3}},
        {16, 16, {36, 100, 163, 3}},
        {0, 0, {100, 100, 100, 3}},
    };
    fill(prev(), {100, 100, 100, 200});
    fill(out(), {0, 0, 0, 3});
    run(texgen::radialLight, {128, 128, 160, 128, 96, 128, 255});
    for (const Case& c : cases) EXPECT_EQ(get(out(), c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(LayerStage, RadialLightLimitsAndWithoutRadiusCopiesTheColour) {
    fill(prev(), {100, 100, 100, 200});
    fill(out(), {0, 0, 0, 3});
    run(texgen::radialLight, {128, 128, 255, 128, 0, 128, 255});
    EXPECT_EQ(get(out(), 16, 16), (Pixel{0, 100, 255, 3}));
    run(texgen::radialLight, {128, 128, 255, 128, 0, 0, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(get(out(), x, y), (Pixel{100, 100, 100, 3}));
}

TEST_F(LayerStage, PixelOperatorsStartFromThePreviousLayer) {
    struct Case {
        texgen::OperatorFn fn;
        const char* name;
        Pixel expected;
    };
    const Case cases[] = {
        {texgen::clear, "clear", {0, 0, 0, 0}},
        {texgen::clearColour, "clearColour", {0, 0, 0, 40}},
        {texgen::alphaFromBlue, "alphaFromBlue", {10, 20, 30, 10}},
        {texgen::invertAlpha, "invertAlpha", {10, 20, 30, 215}},
        {texgen::opaque, "opaque", {10, 20, 30, 255}},
        {texgen::invert, "invert", {245, 235, 225, 40}},
    };
    for (const Case& c : cases) {
        use(32);
        fill(prev(), {10, 20, 30, 40});
        fill(out(), {1, 2, 3, 4});
        run(c.fn, {});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(get(out(), x, y), c.expected) << c.name;
    }
}

TEST_F(LayerStage, ClearThenInvertGivesWhiteWithoutAlpha) {
    fillPattern(texgen::layer(1), 90);
    texgen::gen.op.currentLayer = texgen::layer(1);
    run(texgen::clear, {});
    std::memcpy(texgen::layer(2), texgen::layer(1), texgen::layerBytes());
    texgen::gen.op.currentLayer = texgen::layer(2);
    run(texgen::invert, {});
    EXPECT_EQ(get(out(), 3, 4), (Pixel{255, 255, 255, 0}));
}

TEST_F(LayerStage, ChannelScaleGainsPerChannelOver128) {
    // Red a1 = 64 halves, green a2 = 128 keeps, blue a3 = 255: 255 x 100 / 128 = 199.2,
    // and 255 x 200 / 128 limits to 255; red 201 x 64 / 128 = 100.5.
    set(prev(), 0, 0, {100, 77, 201, 9});
    set(prev(), 1, 0, {200, 255, 1, 8});
    run(texgen::channelScale, {64, 128, 255});
    EXPECT_EQ(get(out(), 0, 0), (Pixel{199, 77, 100, 9}));
    EXPECT_EQ(get(out(), 1, 0), (Pixel{255, 255, 0, 8}));
}

TEST_F(LayerStage, HueRotate) {
    // a1 = 128: h = 127, weights (w0, w1, w2) = (252, 0, 0): blue takes red, red takes
    // blue. With a2 = a3 = 128 the scale is s / 252 / 2 x 512 / 256 = s / 252.
    // a2 = 66: bias = -124; white gives s = 255 x 252: (127.5 - 124) x 512 / 256 = 7.
    // a3 = 64 halves: 60 x 252 / 252 / 2 x 256 / 256 = 30.
    struct Case {
        int a2, a3;
        Pixel in, expected;
    };
    const Case cases[] = {
        {128, 128, {10, 20, 30, 77}, {30, 20, 10, 77}},
        {66, 128, {255, 255, 255, 77}, {7, 7, 7, 77}},
        {128, 64, {60, 60, 60, 77}, {30, 30, 30, 77}},
        {128, 255, {200, 10, 20, 77}, {39, 19, 255, 77}},  // limited to 255
    };
    for (const Case& c : cases) {
        use(32);
        fill(prev(), c.in);
        run(texgen::hueRotate, {128, c.a2, c.a3});
        EXPECT_EQ(get(out(), 4, 4), c.expected) << c.a2 << "," << c.a3;
    }
}

TEST_F(LayerStage, SineColourMapsEachChannelThroughASine) {
    // Blue a3 = 64, a4 = 128, value 64: 64 x 64 x 128 x 2^-19 = 1 rad, sin 1 x 127 + 128 =
    // 234.87; value 0 gives 128. Red a1 = 64 alike; green frequency 0 gives 128.
    set(prev(), 0, 0, {64, 64, 64, 5});
    set(prev(), 1, 0, {0, 0, 0, 6});
    run(texgen::sineColour, {64, 0, 64, 128});
    EXPECT_EQ(get(out(), 0, 0), (Pixel{234, 128, 234, 5}));
    EXPECT_EQ(get(out(), 1, 0), (Pixel{128, 128, 128, 6}));
}

}  // namespace
}  // namespace texgen_test
