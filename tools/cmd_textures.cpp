// riziviz-tool textures: builds every texture of a content on the CPU and writes
// one PNG per texture slot (alpha kept).
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli.h"
#include "content/loader.h"
#include "content/show_data.h"
#include "gfx/device.h"
#include "gfx/engine_device.h"
#include "png.h"
#include "texgen/generator.h"

namespace tool {

namespace {

const char kUsage[] =
    "usage: riziviz-tool textures [--content BLOB] -o DIR\n"
    "Builds every texture of the content (the built-in show unless --content names a\n"
    "blob file) without a GPU and writes DIR/slot_NNN.png for each texture slot.\n";

}  // namespace

int runTextures(int argc, char** argv) {
    const Args args = parseArgs(argc, argv, 1, {"content"}, {"help"});
    if (const int status = usageStatus(args, kUsage, args.has("output") && args.positional.empty());
        status >= 0)
        return status;
    std::vector<uint8_t> file;
    if (args.has("content")) {
        file = readFile(args.get("content"));
        content::ContentBlob blob;
        if (!content::openBlobFile(file.data(), file.size(), blob))
            fail(args.get("content") + " is not a content blob file");
        content::useContent(blob);
    } else {
        content::useBuiltInContent();
    }
    const std::string dir = args.get("output");
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) fail("cannot create " + dir + ": " + error.message());

    std::unique_ptr<gfx::Device> device = gfx::createStateOnlyDevice();
    gfx::engineDevice = device.get();
    texgen::reserveGeneratorMemory();
    content::loadBuiltInFont();
    content::loadContent();

    int written = 0;
    for (int slot = 0; slot < texgen::kSlotCount; ++slot) {
        const gfx::Texture* t = texgen::gen.textureSlots[slot];
        if (!t) continue;
        char name[32];
        std::snprintf(name, sizeof name, "/slot_%03d.png", slot);
        writePngBgra(dir + name, t->pixels(), int(t->width()), int(t->height()));
        ++written;
    }
    gfx::engineDevice = nullptr;
    std::printf("%d textures written to %s\n", written, dir.c_str());
    return 0;
}

}  // namespace tool
