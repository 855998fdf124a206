// Graphics device figures, headless: frames per second for an 800 x 600 frame of a few
// thousand lit, textured triangles, and the cost of a draw call when a frame is made of
// 1 200 small draws (the show's pattern: a material and a texture per object).
#include "gfx/device.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

using namespace gfx;
using Clock = std::chrono::steady_clock;

// Three floats of position, three of normal, a packed colour and one texture coordinate pair. The
// draw calls hand this memory to the device raw with sizeof(Vertex) as the stride, so field order
// and size matter.
struct Vertex {
    float x, y, z, nx, ny, nz;
    D3DCOLOR colour;
    float u, v;
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of the whole process (the rasteriser's threads included), which stays
// meaningful on a machine busy with other work.
double processMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The cpu figure can exceed the wall figure when several threads work at once.
struct FrameTime {
    double wall, cpu;  // milliseconds per frame
};

// A sphere of rows x columns quads, centred at (cx, cy, cz) in camera space.
std::vector<Vertex> sphere(float cx, float cy, float cz, float radius, int rows, int columns) {
    // Row r runs from pole to pole along y, column c around it. Column `columns` lands on the same
    // place as column 0 but with u = 1 instead of 0, so the last quads don't run the texture
    // backwards across the seam.
    auto point = [&](int r, int c) {
        const float theta = 3.14159265f * float(r) / float(rows);
        const float phi = 6.2831853f * float(c) / float(columns);
        const float nx = std::sin(theta) * std::cos(phi), ny = std::cos(theta),
                    nz = std::sin(theta) * std::sin(phi);
        return Vertex{
            cx + radius * nx, cy + radius * ny,          cz + radius * nz,      nx, ny, nz,
            0xFFFFFFFF,       float(c) / float(columns), float(r) / float(rows)};
    };
    std::vector<Vertex> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const Vertex a = point(r, c), b = point(r, c + 1), d = point(r + 1, c),
                         e = point(r + 1, c + 1);
            // Two unindexed triangles share the diagonal a-e. In the first and last rows one of
            // the two collapses at the pole, yet it still counts as a triangle: 16 x 16 quads give
            // 1 536 vertices, 512 triangles.
            out.insert(out.end(), {a, b, e, a, e, d});
        }
    return out;
}

Texture* checkerTexture(Device* device, int size, D3DCOLOR a, D3DCOLOR b) {
    Texture* texture = nullptr;
    device->CreateTexture(UINT(size), UINT(size), 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                          nullptr);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Squares are 16 texels wide. Texel (0, 0) gives an even sum and takes b; (16, 0)
            // gives 1 and takes a.
            const D3DCOLOR c = ((x / 16 + y / 16) & 1) ? a : b;
            // Rows are stepped by the locked pitch, which may be larger than size * 4.
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &c, 4);
        }
    texture->UnlockRect(0);
    return texture;
}

// Sets the state both measurements share. With Direct3D's row vectors the view takes (x, y, z) to
// (x, -z, y + 4), so objects at y = 0 lie 4 units in front of the camera and z runs down the
// screen. The projection's 4/3 on y matches 800 x 600, and its depth range is roughly 0.5 to 400.
void setupScene(Device* device) {
    // The show's fixed view and projection.
    const D3DMATRIX view = {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 4, 1}}};
    D3DMATRIX projection{};
    projection.m[0][0] = 1.0f;
    projection.m[1][1] = 1.33333337f;
    projection.m[2][2] = 1.00125158f;
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -0.500312686f;
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, 1);
    device->SetRenderState(D3DRS_SPECULARENABLE, 1);
    device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    // Diffuse and specular come from the material, not from the white vertex colour, so the
    // materials set per draw decide the lit result.
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    D3DLIGHT9 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.8f, 0.8f, 0.7f, 0};
    sun.Specular = {1, 1, 1, 0};
    sun.Direction = {0.3f, 1.0f, -0.5f};
    D3DLIGHT9 lamp{};
    lamp.Type = D3DLIGHT_POINT;
    lamp.Diffuse = {0.4f, 0.3f, 0.9f, 0};
    lamp.Position = {0.0f, 0.0f, 1.0f};
    lamp.Range = 10.0f;
    // With the other two factors at zero the lamp fades as 1 / (0.5 d): full strength at distance
    // 2, half at 4, and nothing past the range of 10.
    lamp.Attenuation1 = 0.5f;
    device->SetLight(0, &sun);
    device->LightEnable(0, 1);
    device->SetLight(1, &lamp);
    device->LightEnable(1, 1);
    for (DWORD s = 0; s < 3; ++s) {
        device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    }
}

void beginFrame(Device* device) {
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 8.0f, 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00787878, 8.0f, 0);
    device->BeginScene();
}

// Closes what beginFrame opened. Without readBack the function returns right after Present, which
// may leave rendering still queued.
void endFrame(Device* device, bool readBack) {
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    if (!readBack) return;
    Surface* target = nullptr;
    device->GetRenderTarget(0, &target);
    D3DLOCKED_RECT locked{};
    // A lock for reading needs the finished pixels, so it waits for the rendering and brings the
    // cost of the copy into the frame time. The pixels themselves are not looked at.
    target->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    target->UnlockRect();
}

D3DMATERIAL9 material(float r, float g, float b) {
    D3DMATERIAL9 m{};
    m.Diffuse = {r, g, b, 1};
    m.Ambient = {r, g, b, 1};
    m.Specular = {0.5f, 0.5f, 0.5f, 1};
    m.Power = 20.0f;
    return m;
}

// Runs frames for about a second and a half after warming up.
template <typename Frame>
FrameTime timeFrames(Frame frame) {
    // Five untimed frames keep first-use costs out of the mean.
    for (int i = 0; i < 5; ++i) frame();
    int frames = 0;
    const Clock::time_point start = Clock::now();
    const double cpuStart = processMilliseconds();
    // Both limits must be met: frames of 400 ms would pass 1.5 s after four, but the loop goes on
    // to ten so that the mean rests on enough samples.
    while (millisecondsSince(start) < 1500.0 || frames < 10) {
        frame();
        ++frames;
    }
    return {millisecondsSince(start) / frames, (processMilliseconds() - cpuStart) / frames};
}

}  // namespace

int main() {
    Direct3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 800;
    p.BackBufferHeight = 600;
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = 1;
    p.EnableAutoDepthStencil = 1;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    Device* device = nullptr;
    const Clock::time_point created = Clock::now();
    if (d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                          D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device) != D3D_OK) {
        std::fprintf(stderr, "bench_device: no device (no headless GL context)\n");
        return 1;
    }
    std::printf("device creation: %.1f ms\n", millisecondsSince(created));
    setupScene(device);
    Texture* base = checkerTexture(device, 256, 0xFFC08040, 0xFF4080C0);
    Texture* environment = checkerTexture(device, 128, 0xFF202020, 0xFF808080);

    // Twelve spheres of 16 x 16 quads: 6 144 triangles, textured, with a sphere-mapped
    // second stage added on top.
    std::vector<std::vector<Vertex>> objects;
    // Four columns by three rows: i = 5 gives x = -0.8, z = 0. Columns are 1.6 apart, wider than
    // the 1.4 diameter; rows are 1.2 apart, so vertical neighbours overlap a little.
    for (int i = 0; i < 12; ++i)
        objects.push_back(
            sphere(float(i % 4) * 1.6f - 2.4f, 0.0f, float(i / 4) * 1.2f - 1.2f, 0.7f, 16, 16));
    size_t triangles = 0;
    for (const auto& o : objects) triangles += o.size() / 3;
    device->SetTexture(0, base);
    device->SetTexture(1, environment);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    // Stage 1 coordinates are generated from the normal and view direction, which is why Vertex
    // needs only one pair.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_SPHEREMAP);
    device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    const Clock::time_point firstFrame = Clock::now();
    const D3DMATERIAL9 lit = material(0.9f, 0.8f, 0.7f);
    auto litFrame = [&](bool readBack) {
        beginFrame(device);
        device->SetMaterial(&lit);
        for (const auto& o : objects)
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(o.size() / 3), o.data(),
                                    sizeof(Vertex));
        endFrame(device, readBack);
    };
    // Must run before timeFrames, whose warm-up would otherwise absorb the one-time cost reported
    // here.
    litFrame(true);
    std::printf("first lit frame (programs compiled): %.1f ms\n", millisecondsSince(firstFrame));
    const FrameTime withReadBack = timeFrames([&] { litFrame(true); });
    const FrameTime presentOnly = timeFrames([&] { litFrame(false); });
    std::printf("800x600, %zu lit textured triangles in %zu draws (ms per frame, wall / cpu):\n",
                triangles, objects.size());
    std::printf("  with read-back every frame: %6.2f / %6.2f  (%.1f fps)\n", withReadBack.wall,
                withReadBack.cpu, 1000.0 / withReadBack.wall);
    std::printf("  presented only:             %6.2f / %6.2f  (%.1f fps)\n", presentOnly.wall,
                presentOnly.cpu, 1000.0 / presentOnly.wall);

    // 1 200 small objects (two triangles each), each with its own material and one of
    // four textures, as the renderer draws them; the same triangles in one draw give the
    // cost of the geometry alone.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    const int kDraws = 1200;
    std::vector<std::vector<Vertex>> quads;
    std::vector<Vertex> allQuads;
    for (int i = 0; i < kDraws; ++i) {
        // A grid of 40 by 30: i = 41 gives x = -2.85, z = -1.4. The quads are 0.05 wide and at
        // least 0.1 apart, so none overlap, and their normals point along -y towards the camera.
        const float x = float(i % 40) * 0.15f - 3.0f, z = float(i / 40) * 0.1f - 1.5f;
        const float s = 0.05f;
        const Vertex a{x, 0, z, 0, -1, 0, 0xFFFFFFFF, 0, 0},
            b{x + s, 0, z, 0, -1, 0, 0xFFFFFFFF, 1, 0},
            c{x + s, 0, z - s, 0, -1, 0, 0xFFFFFFFF, 1, 1},
            d{x, 0, z - s, 0, -1, 0, 0xFFFFFFFF, 0, 1};
        quads.push_back({a, b, c, a, c, d});
        // The same six vertices go into both lists, so the two timings differ in how the geometry
        // is submitted, not in its amount.
        allQuads.insert(allQuads.end(), {a, b, c, a, c, d});
    }
    Texture* textures[4] = {base, environment, checkerTexture(device, 64, 0xFFFF0000, 0xFF00FF00),
                            checkerTexture(device, 32, 0xFF0000FF, 0xFFFFFFFF)};
    std::vector<D3DMATERIAL9> materials;
    // The remainders by 7 and 5 give 35 different materials, and neighbouring draws never share
    // one.
    for (int i = 0; i < kDraws; ++i)
        materials.push_back(material(float(i % 7) / 7.0f, float(i % 5) / 5.0f, 0.5f));
    const FrameTime manyDraws = timeFrames([&] {
        beginFrame(device);
        for (int i = 0; i < kDraws; ++i) {
            device->SetTexture(0, textures[i % 4]);
            device->SetMaterial(&materials[size_t(i)]);
            // The value is the same for each draw, so this adds the cost of a repeated state call
            // to the per-draw figure.
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quads[size_t(i)].data(), sizeof(Vertex));
        }
        endFrame(device, true);
    });
    // Runs after manyDraws and sets no material or cull mode, so it keeps those left by the last
    // small draw (i = 1199).
    const FrameTime oneDraw = timeFrames([&] {
        beginFrame(device);
        device->SetTexture(0, textures[0]);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(allQuads.size() / 3), allQuads.data(),
                                sizeof(Vertex));
        // Reads back as the other run does, so that cost drops out of the difference.
        endFrame(device, true);
    });
    std::printf("%d small draws, material and texture change each: %6.2f / %6.2f ms\n", kDraws,
                manyDraws.wall, manyDraws.cpu);
    std::printf("the same triangles in one draw:                      %6.2f / %6.2f ms\n",
                oneDraw.wall, oneDraw.cpu);
    // The difference in milliseconds is turned into microseconds and shared over the draws: 7 ms
    // against 1 ms would give 5 us. It includes the texture, material and state calls that go with
    // each draw.
    std::printf("cost per draw call: %.2f us wall, %.2f us cpu\n",
                (manyDraws.wall - oneDraw.wall) * 1000.0 / kDraws,
                (manyDraws.cpu - oneDraw.cpu) * 1000.0 / kDraws);
    device->Release();
    d3d->Release();
    return 0;
}
