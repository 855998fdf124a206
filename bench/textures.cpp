// Texture operator speed: megapixels per second of every operator in the table at
// N = 512 and 1024 (one core, layers filled with noise, the best of several runs),
// then the time to build every texture of the built-in content. Times are the
// process's processor time, so other work on a shared machine does not count.
//   bench_textures [NAME...]   only the named operators (and no content build)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "content/loader.h"
#include "content/show_data.h"
#include "gfx/device.h"
#include "gfx/engine_device.h"
#include "texgen/generator.h"

namespace {

double processorSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

struct BenchArgs {
    const char* name;
    int args[texgen::kMaxOpArgs];
};

// Arguments like the content's. Operators missing here get 64 for every argument and
// layer 0 for arguments that name a layer.
const BenchArgs kArgs[] = {
    {"cells", {8, 128, 64, 64}},
    {"sinePlasma", {100, 30, 70, 200}},
    {"checker", {15, 31}},
    {"mandelbrot", {0, 255, 0, 255}},
    {"julia", {40, 120}},
    {"fern", {3, 100}},
    {"cloudNoise", {40, 7, 64}},
    {"gradient", {255, 128, 0, 0, 64, 255}},
    {"rectangle", {128, 128, 128, 128, 255, 0, 0}},
    {"disc", {128, 128, 100, 0, 255, 0}},
    {"radialLight", {128, 128, 200, 100, 50, 200, 128}},
    {"rotoStamp", {10, 20, 0, 128, 45}},
    {"text", {20, 100, 16}},
    {"floodFill", {128, 128, 255, 0, 0, 255}},
    {"grain", {128}},
    {"sparkles", {255, 255}},
    {"sineWarp", {20, 50, 20, 50}},
    {"twirl", {128, 128, 30, 100, 120}},
    {"lens", {128, 128, 200, 100}},
    {"glowBlur", {4, 2}},
    {"crossBlur", {4, 2}},
    {"zoomBlur", {4, 20}},
    {"channelShift", {10, 20, 30, 128}},
    {"channelZoom", {10, 20, 30, 128}},
    {"displace", {0, 20, 20}},
    {"displaceOffset", {0, 20, 10, 20, 10}},
    {"rotoZoom", {0, 0, 30, 128, 128, 128}},
    {"scroll", {30, 40, 2}},
    {"spin", {0, 0, 10, 0}},
    {"tile", {1}},
    {"combine", {0, 1, 128, 128, 0}},
    {"mirrorFade", {32, 0}},
    {"channelScale", {100, 150, 200}},
    {"hueRotate", {30, 128, 128}},
    {"sineColour", {10, 20, 30, 128}},
};

void setArguments(const texgen::OperatorInfo& info) {
    for (const BenchArgs& b : kArgs)
        if (!std::strcmp(b.name, info.name)) {
            std::copy(b.args, b.args + texgen::kMaxOpArgs, texgen::gen.op.opArgs);
            return;
        }
    for (int i = 0; i < texgen::kMaxOpArgs; ++i) {
        const char* name = i < info.argCount ? info.args[i].name : nullptr;
        texgen::gen.op.opArgs[i] = name && std::strstr(name, "layer") ? 0 : 64;
    }
}

// Layers 0..3 (and the scratch memory) hold noise; the operator writes layer 2.
void fillWithNoise(int n) {
    texgen::gen.textureSize = n;
    uint32_t state = 12345;
    auto fill = [&](uint8_t* p, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            p[i] = uint8_t(state);
        }
    };
    for (int k = 0; k < 4; ++k) fill(texgen::layer(k), texgen::layerBytes());
    fill(texgen::gen.scratchBuffer, texgen::kScratchBytes);
}

// Best time of one run, over at least three runs and 0.3 s.
double secondsPerRun(int opCode) {
    double best = 1e30, total = 0;
    for (int run = 0; run < 3 || (total < 0.3 && run < 200); ++run) {
        texgen::gen.op.opCode = opCode;
        texgen::gen.op.currentLayer = texgen::layer(2);
        const double start = processorSeconds();
        texgen::dispatch();
        const double seconds = processorSeconds() - start;
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}

}  // namespace

bool selected(const char* name, int argc, char** argv) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], name)) return true;
    return false;
}

int main(int argc, char** argv) {
    std::unique_ptr<gfx::Device> device = gfx::createStateOnlyDevice();
    gfx::engineDevice = device.get();
    texgen::reserveGeneratorMemory();
    content::loadBuiltInFont();
    std::strcpy(texgen::gen.op.opText, "HELLO WORLD, 2024!");

    const int sizes[] = {512, 1024};
    double results[texgen::kOpCodeCount][2] = {};
    for (int s = 0; s < 2; ++s) {
        fillWithNoise(sizes[s]);
        for (int code = 0; code < texgen::kOpCodeCount; ++code) {
            const texgen::OperatorInfo& info = texgen::kOperators[code];
            if (!info.run || !selected(info.name, argc, argv)) continue;
            setArguments(info);
            const double pixels = double(sizes[s]) * sizes[s];
            results[code][s] = pixels / secondsPerRun(code) / 1e6;
        }
    }
    std::printf("texture operators, megapixels per second (one core, best run)\n");
    std::printf("%-4s %-16s %10s %10s\n", "op", "name", "N=512", "N=1024");
    for (int code = 0; code < texgen::kOpCodeCount; ++code) {
        const texgen::OperatorInfo& info = texgen::kOperators[code];
        if (!info.run || !selected(info.name, argc, argv)) continue;
        std::printf("%-4d %-16s %10.1f %10.1f\n", code, info.name, results[code][0],
                    results[code][1]);
    }
    if (argc > 1) return 0;

    content::useBuiltInContent();
    const double start = processorSeconds();
    content::loadContent();
    const double seconds = processorSeconds() - start;
    int textures = 0;
    for (gfx::Texture* t : texgen::gen.textureSlots) textures += t != nullptr;
    std::printf("\nbuilt-in content: %d texture slots built in %.1f ms (whole loadContent)\n",
                textures, seconds * 1e3);
    gfx::engineDevice = nullptr;
    return 0;
}
