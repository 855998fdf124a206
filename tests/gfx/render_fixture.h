// Headless rendering through the real device: a small back buffer, identity transforms
// (so vertex positions are clip coordinates with w = 1 and camera space equals vertex
// space), lighting off and no culling unless a test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/device.h"

namespace gfx::test {

// The 36-byte vertex of format 0x152.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 36);

// 8-bit B, G, R, A as the lock hands them out, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;

    Image(int w, int h, D3DCOLOR fill);
    // Pixels [x0, x1) x [y0, y1) set to colour (0xAARRGGBB).
    void fillRect(int x0, int y0, int x1, int y1, D3DCOLOR colour);
    D3DCOLOR at(int x, int y) const;
};

// Every byte compared; the message gives the largest difference and how many pixels differ.
::testing::AssertionResult imagesMatch(const Image& actual, const Image& expected, int tolerance);

// 0xAARRGGBB from channel values 0..1, rounded.
D3DCOLOR colourOf(double r, double g, double b, double a);
std::string hexColour(D3DCOLOR colour);
// Channel difference of two colours (largest over the four channels).
int colourDistance(D3DCOLOR a, D3DCOLOR b);

class RenderTest : public ::testing::Test {
  protected:
    static constexpr int kSize = 16;

    void SetUp() override;
    void TearDown() override;
    void createDevice(int width, int height, D3DMULTISAMPLE_TYPE samples = D3DMULTISAMPLE_NONE);

    // Screen-aligned quad over pixels [x0, x1) x [y0, y1), edges half a pixel off the
    // pixel centres so no tie rule is involved; all corners share z, normal, colour, uv
    // unless the vertices are edited before drawing.
    std::vector<Vertex> pixelQuad(int x0, int y0, int x1, int y1, float z, D3DCOLOR colour,
                                  float u = 0.0f, float v = 0.0f) const;
    // Quad with corners given in clip space (x right, y up) or in device screen
    // coordinates (X right, Y down, pixel centres at integers).
    std::vector<Vertex> clipQuad(double x0, double y0, double x1, double y1, float z,
                                 D3DCOLOR colour) const;
    std::vector<Vertex> screenQuad(double x0, double y0, double x1, double y1, float z,
                                   D3DCOLOR colour) const;
    void draw(const std::vector<Vertex>& triangles);
    void clear(D3DCOLOR colour);
    Image readBack();
    Texture* solidTexture(int size, D3DCOLOR colour);
    // Texel (x, y) gets colour(x, y).
    Texture* texture(int size, D3DCOLOR (*colour)(int x, int y));
    void setIdentity(D3DTRANSFORMSTATETYPE which);
    void setMatrix(D3DTRANSFORMSTATETYPE which, const float (&rows)[4][4]);

    Direct3D9* d3d = nullptr;
    Device* device = nullptr;
    int width = 0, height = 0;
};

}  // namespace gfx::test
