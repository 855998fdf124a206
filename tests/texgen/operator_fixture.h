// Shared stage for the generator and drawing operator tests: layer 0 is the previous
// layer, layer 1 the one the operator writes (holding a copy of layer 0's colour with an
// alpha of its own), layer 2 the next layer, which no operator may touch.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "texgen/generator.h"
#include "texgen/operators.h"

class OperatorTest : public ::testing::Test {
  protected:
    void SetUp() override { texgen::reserveGeneratorMemory(); }

    static int n() { return texgen::gen.textureSize; }

    static uint8_t previousAlpha(int x, int y) { return uint8_t(x * 5 + y * 3 + 1); }
    static uint8_t currentAlpha(int x, int y) { return uint8_t(x * 3 + y * 7 + 101); }
    static constexpr uint8_t kNextLayerByte = 0xA5;

    // Size n; layer 0 a small colour pattern (every byte below 64) and its alpha,
    // layer 1 the same colour with another alpha, layer 2 a known byte.
    void setUpLayers(int size) {
        texgen::gen.textureSize = size;
        texgen::gen.op.currentLayer = texgen::layer(1);
        std::memset(texgen::gen.op.opText, 0, sizeof texgen::gen.op.opText);
        uint8_t* prev = texgen::layer(0);
        uint8_t* cur = texgen::layer(1);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                uint8_t* p = prev + (size_t(y) * size + x) * 4;
                p[0] = uint8_t((x + 2 * y) & 63);
                p[1] = uint8_t((3 * x + y) & 63);
                p[2] = uint8_t((5 * x + 3 * y) & 63);
                p[3] = previousAlpha(x, y);
                uint8_t* c = cur + (size_t(y) * size + x) * 4;
                std::memcpy(c, p, 3);
                c[3] = currentAlpha(x, y);
            }
        std::memset(texgen::layer(2), kNextLayerByte, texgen::layerBytes());
    }

    static const uint8_t* pixel(int x, int y) {
        return texgen::layer(1) + (size_t(y) * n() + x) * 4;
    }
    static const uint8_t* previous(int x, int y) {
        return texgen::layer(0) + (size_t(y) * n() + x) * 4;
    }
    static int grey(int x, int y) { return pixel(x, y)[0]; }

    static void run(texgen::OperatorFn fn, std::initializer_list<int> args, const char* text = "") {
        int i = 0;
        for (int a : args) texgen::gen.op.opArgs[i++] = a;
        std::strncpy(texgen::gen.op.opText, text, texgen::kMaxTextLength);
        texgen::gen.op.opText[texgen::kMaxTextLength] = 0;
        fn(texgen::gen.op);
    }

    // Operators that start from the previous layer carry its alpha.
    static void expectAlphaCopied() {
        for (int y = 0; y < n(); ++y)
            for (int x = 0; x < n(); ++x)
                ASSERT_EQ(pixel(x, y)[3], previousAlpha(x, y)) << x << "," << y;
    }
    // Operators that write only colour leave the layer's own alpha.
    static void expectAlphaKept() {
        for (int y = 0; y < n(); ++y)
            for (int x = 0; x < n(); ++x)
                ASSERT_EQ(pixel(x, y)[3], currentAlpha(x, y)) << x << "," << y;
    }
    static void expectNextLayerUntouched() {
        const uint8_t* next = texgen::layer(2);
        for (size_t i = 0; i < texgen::layerBytes(); ++i) ASSERT_EQ(next[i], kNextLayerByte) << i;
    }
};
