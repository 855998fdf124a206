// riziviz-tool textures: builds every texture of a content on the CPU and writes
// one PNG per texture slot (alpha kept).
#include <cstdio>
#include <filesystem>
#include <string>

#include "capture/show_runner.h"
#include "cli.h"
#include "content/loader.h"
#include "content/show_data.h"
#include "files.h"
#include "gfx/device.h"
#include "gfx/engine_device.h"
#include "png.h"
#include "progress.h"
#include "texgen/generator.h"

namespace tool {

namespace {

const char kUsage[] =
    "usage: riziviz-tool textures [--content BLOB] -o DIR\n"
    "Builds every texture of the content (the built-in show unless --content names a\n"
    "blob file) without a GPU and writes DIR/slot_NNN.png for each texture slot.\n";

}  // namespace

// Loads the content through a device that needs no GPU, then saves the textures left in the
// generator's slots.
int runTextures(int argc, char** argv) {
    const Args args = parseArgs(argc, argv, 1, {"content"}, {"help"});
    const std::string problem = args.has("output") ? unexpectedArgument(args, 0) : "missing -o DIR";
    if (const int status = usageStatus(args, kUsage, problem); status >= 0) return status;
    // The empty second argument names no song directory, as this command uses only the content. An
    // empty contentFile below selects the built-in show.
    const ShowData data = readShowData(args.get("content"), "");
    if (!data.contentFile.empty()) {
        content::ContentBlob blob;
        if (!content::openBlobFile(data.contentFile.data(), data.contentFile.size(), blob))
            fail(args.get("content") + " is not a content blob file");
        content::useContent(blob);
    } else {
        content::useBuiltInContent();
    }
    const std::string dir = args.get("output");
    // With an error_code the call reports failure without throwing, and a directory that already
    // exists is no error.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) fail(dir + ": " + error.message());

    std::unique_ptr<gfx::Device> device = gfx::createStateOnlyDevice();
    // The global is a plain pointer while device keeps ownership, so it is cleared before this
    // function returns and destroys the device.
    gfx::engineDevice = device.get();
    texgen::reserveGeneratorMemory();
    content::loadBuiltInFont();
    // The total of 1 is a placeholder; each callback passes the real total along with the count.
    Progress progress("textures", 1, "textures");
    // A lambda without captures converts to a plain function pointer, so the Progress object
    // travels through the context argument.
    content::loadContent(
        [](void* context, int64_t built, int64_t total) {
            static_cast<Progress*>(context)->update(uint64_t(built), uint64_t(total));
        },
        &progress);
    progress.finish();

    // Every file complete before any is renamed into place: a failure leaves none.
    std::vector<std::unique_ptr<OutputFile>> files;
    for (int slot = 0; slot < texgen::kSlotCount; ++slot) {
        const gfx::Texture* t = texgen::gen.textureSlots[slot];
        // Empty slots are skipped, so the file numbers can have gaps: slot 7 is always
        // slot_007.png, whatever comes before it.
        if (!t) continue;
        char name[32];
        std::snprintf(name, sizeof name, "/slot_%03d.png", slot);
        // OutputFile cannot be copied or moved, hence the pointers. Each one keeps a descriptor
        // open and a place in the cleanup list until its commit.
        files.push_back(std::make_unique<OutputFile>(dir + name));
        writePngBgra(*files.back(), t->pixels(), int(t->width()), int(t->height()));
    }
    for (const auto& f : files) f->commit();
    gfx::engineDevice = nullptr;
    std::printf("%zu textures written to %s\n", files.size(), dir.c_str());
    return 0;
}

}  // namespace tool
