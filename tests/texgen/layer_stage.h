// A stage for running one transform, filter or colour operator: the previous layer is
// layer 1, the operator writes layer 2, and layers 0..4 and the scratch layers start
// zeroed at the chosen size.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>

#include "texgen/generator.h"

namespace texgen_test {

using Pixel = std::array<int, 4>;  // blue, green, red, alpha

class LayerStage : public ::testing::Test {
  protected:
    void SetUp() override {
        texgen::reserveGeneratorMemory();
        use(32);
    }

    void use(int n) {
        texgen::gen.textureSize = n;
        for (int k = 0; k <= 4; ++k) std::memset(texgen::layer(k), 0, texgen::layerBytes());
        std::memset(texgen::gen.scratchBuffer, 0, texgen::kScratchBytes);
        texgen::gen.op.currentLayer = texgen::layer(2);
    }

    static int n() { return texgen::gen.textureSize; }
    static uint8_t* prev() { return texgen::layer(1); }
    static uint8_t* out() { return texgen::layer(2); }

    static uint8_t* at(uint8_t* layer, int x, int y) {
        return layer + (size_t(y) * n() + size_t(x)) * 4;
    }
    static Pixel get(uint8_t* layer, int x, int y) {
        const uint8_t* p = at(layer, x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    static void set(uint8_t* layer, int x, int y, Pixel v) {
        uint8_t* p = at(layer, x, y);
        for (int k = 0; k < 4; ++k) p[k] = uint8_t(v[k]);
    }
    static void fill(uint8_t* layer, Pixel v) {
        for (int y = 0; y < n(); ++y)
            for (int x = 0; x < n(); ++x) set(layer, x, y, v);
    }
    // Fills a layer with a pattern that tells every pixel apart: blue = x, green = y,
    // red = x + y, alpha = the given value.
    static void fillPattern(uint8_t* layer, int alpha) {
        for (int y = 0; y < n(); ++y)
            for (int x = 0; x < n(); ++x) set(layer, x, y, {x, y, (x + y) & 255, alpha});
    }

    // The build procedure's copy-forward: the operator finds the previous result.
    static void copyForward() { std::memcpy(out(), prev(), texgen::layerBytes()); }

    static void run(texgen::OperatorFn fn, std::initializer_list<int> args) {
        int i = 0;
        for (int a : args) texgen::gen.op.opArgs[i++] = a;
        fn(texgen::gen.op);
    }
};

}  // namespace texgen_test
