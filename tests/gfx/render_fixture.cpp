/*
 * Runs each test on a Direct3D 9 device: vertices are built on the CPU, drawn as triangle lists,
 * and the render target is copied into an Image for comparison with an expected one. createDevice
 * runs from SetUp and again whenever a test wants another size or sample count. It records width
 * and height, which screenQuad, pixelQuad and readBack depend on, so these must come after it.
 */
#include "render_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace gfx::test {

Image::Image(int w, int h, D3DCOLOR fill) : width(w), height(h), bytes(size_t(w) * h * 4) {
    fillRect(0, 0, w, h, fill);
}

void Image::fillRect(int x0, int y0, int x1, int y1, D3DCOLOR colour) {
    // Nothing is clipped, so the rectangle must lie inside the image; an empty or reversed range
    // writes nothing.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) std::memcpy(&bytes[(size_t(y) * width + x) * 4], &colour, 4);
}

D3DCOLOR Image::at(int x, int y) const {
    D3DCOLOR c;
    std::memcpy(&c, &bytes[(size_t(y) * width + x) * 4], 4);
    return c;
}

::testing::AssertionResult imagesMatch(const Image& actual, const Image& expected, int tolerance) {
    // The loops below index both images by actual's size, so unequal sizes must stop here.
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << "sizes differ";
    int largest = 0, differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const int d = colourDistance(actual.at(x, y), expected.at(x, y));
            largest = std::max(largest, d);
            if (d > tolerance) {
                // Only the first mismatch in row order is kept; the post-increment makes the test
                // true just once.
                if (differing++ == 0) firstX = x, firstY = y;
            }
        }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ by more than " << tolerance << ", largest difference "
           << largest << "; first at (" << firstX << ", " << firstY << "): got "
           << hexColour(actual.at(firstX, firstY)) << ", expected "
           << hexColour(expected.at(firstX, firstY));
}

D3DCOLOR colourOf(double r, double g, double b, double a) {
    // Clamping first keeps a value above 1 from spilling into the neighbouring channel. Halves
    // round up: 0.5 gives 127.5, hence 128 (0x80).
    auto byte = [](double v) { return D3DCOLOR(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

std::string hexColour(D3DCOLOR colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", colour);
    return text;
}

int colourDistance(D3DCOLOR a, D3DCOLOR b) {
    int largest = 0;
    // The bytes become int before subtracting, since unsigned differences would wrap. 0xFF102030
    // against 0xFF142130 gives max(0, 1, 4, 0) = 4.
    for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return largest;
}

void RenderTest::SetUp() {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    createDevice(kSize, kSize);
}

void RenderTest::TearDown() {
    // Either pointer is still null if SetUp stopped early.
    if (device) device->Release();
    if (d3d) d3d->Release();
}

void RenderTest::createDevice(int w, int h, D3DMULTISAMPLE_TYPE samples) {
    if (device) device->Release();
    // Cleared so that TearDown doesn't release the old device again if creation fails below.
    device = nullptr;
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = UINT(w);
    p.BackBufferHeight = UINT(h);
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    p.BackBufferCount = 1;
    p.MultiSampleType = samples;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = 1;
    p.EnableAutoDepthStencil = 1;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    ASSERT_NE(device, nullptr);
    // Reached only on success, because a failed ASSERT returns from the function.
    width = w;
    height = h;
    // States belong to the device, so each new one needs them set again.
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The flags must describe Vertex's fields in order: position, normal, colour, one uv pair.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1);
}

std::vector<Vertex> RenderTest::clipQuad(double x0, double y0, double x1, double y1, float z,
                                         D3DCOLOR colour) const {
    const Vertex a{float(x0), float(y0), z, 0, 0, -1, colour, 0, 0};
    // b shares a's y and d shares a's x, with c opposite a; both triangles use the diagonal a-c.
    Vertex b = a, c = a, d = a;
    b.x = c.x = float(x1);
    c.y = d.y = float(y1);
    return {a, b, c, a, c, d};
}

std::vector<Vertex> RenderTest::screenQuad(double x0, double y0, double x1, double y1, float z,
                                           D3DCOLOR colour) const {
    // Screen X = (1 + x) W / 2 and Y = (1 - y) H / 2.
    auto cx = [&](double x) { return 2.0 * x / width - 1.0; };
    auto cy = [&](double y) { return 1.0 - 2.0 * y / height; };
    return clipQuad(cx(x0), cy(y0), cx(x1), cy(y1), z, colour);
}

std::vector<Vertex> RenderTest::pixelQuad(int x0, int y0, int x1, int y1, float z, D3DCOLOR colour,
                                          float u, float v) const {
    // At width 16, pixels [2, 10) get edges 1.5 and 9.5, or -0.8125 and 0.1875 in clip space,
    // which enclose the centres 2 to 9.
    std::vector<Vertex> quad = screenQuad(x0 - 0.5, y0 - 0.5, x1 - 0.5, y1 - 0.5, z, colour);
    for (Vertex& corner : quad) {
        corner.u = u;
        corner.v = v;
    }
    return quad;
}

void RenderTest::draw(const std::vector<Vertex>& triangles) {
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(triangles.size() / 3), triangles.data(),
                            sizeof(Vertex));
}

void RenderTest::clear(D3DCOLOR colour) {
    // Depth is reset to 1, the far end, so that later geometry in front of it can pass the depth
    // test.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
}

Image RenderTest::readBack() {
    Image image(width, height, 0);
    Surface* target = nullptr;
    EXPECT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Copied row by row because Pitch may be larger than width * 4, while Image rows are tightly
    // packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.bytes[size_t(y) * width * 4],
                    static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch,
                    size_t(width) * 4);
    target->UnlockRect();
    return image;
}

Texture* RenderTest::solidTexture(int size, D3DCOLOR colour) {
    Texture* t = nullptr;
    // A level count of 0 asks for the full mip chain; only level 0 is filled below.
    EXPECT_EQ(device->CreateTexture(UINT(size), UINT(size), 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                    &t, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    t->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &colour, 4);
    t->UnlockRect(0);
    return t;
}

Texture* RenderTest::texture(int size, D3DCOLOR (*colour)(int x, int y)) {
    Texture* t = solidTexture(size, 0);
    D3DLOCKED_RECT locked{};
    t->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const D3DCOLOR c = colour(x, y);
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &c, 4);
        }
    t->UnlockRect(0);
    return t;
}

void RenderTest::setIdentity(D3DTRANSFORMSTATETYPE which) {
    const float rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    setMatrix(which, rows);
}

void RenderTest::setMatrix(D3DTRANSFORMSTATETYPE which, const float (&rows)[4][4]) {
    D3DMATRIX m;
    // D3DMATRIX is stored row by row for row vectors, so a translation goes in rows[3].
    std::memcpy(m.m, rows, sizeof m.m);
    device->SetTransform(which, &m);
}

}  // namespace gfx::test
