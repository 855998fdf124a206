// riziviz-tool: compile, check and dump the show's sources, export pictures, sound
// and video, and measure the engine.
#include <cstdio>
#include <cstring>

#include "cli.h"
#include "commands.h"

namespace tool {

namespace {

// Both the dispatch in main and the usage listing walk this table, so a new row is enough to add a
// command. The last row is a null sentinel; range-based loops visit it too, which is why both
// loops test the name before using it.
const Command kCommands[] = {
    {"content", "build SRC -o BLOB | check SRC | dump BLOB [-o SRC]",
     "compile, check or decompile a content source", runContent},
    {"textures", "[--content BLOB] -o DIR", "build every texture on the CPU and write PNGs",
     runTextures},
    {"song", "build SRC -o DIR | check SRC | dump DIR [-o SRC] | wav [--song DIR] -o FILE.wav",
     "compile, check, decompile or render the song", runSong},
    {"frame", "--time S | --scene S --camera C  -o FILE.png [--size WxH] [--content BLOB]",
     "render one frame of the show headless as a PNG", runFrame},
    {"video", "-o FILE.mp4 [--size WxH] [--fps N] [--from S] [--to S] [--msaa N] [...]",
     "render the show with its music to a video file through ffmpeg", runVideo},
    {"sheet", "-o FILE.png [--every S] [--size WxH] [--content BLOB]",
     "a contact sheet: a frame every few seconds with its show time", runSheet},
    {"play", "[--from S] [--windowed] [--size WxH] [--loop] [--content BLOB | --watch SRC]",
     "play the show from a show time, with pause, seeking and reload on edit", runPlay},
    {"mesh", "--scene S (--object O | --all) [--time S] [--camera C] (--obj PATH | --raw FILE)",
     "one object's (or a scene's) triangles at a show time as OBJ or raw vertices", runMesh},
    {nullptr, nullptr, nullptr, nullptr},
};

// Prints two lines per row: the name padded to ten columns with its usage, then the summary
// indented below.
void printUsage() {
    std::printf("usage: riziviz-tool COMMAND [ARGS]\n\ncommands:\n");
    for (const Command& c : kCommands)
        if (c.name) std::printf("  %-10s %s\n             %s\n", c.name, c.usage, c.summary);
    std::printf("\nriziviz-tool COMMAND --help shows a command's options.\n");
    std::printf("riziviz-tool --version prints the version.\n");
}

}  // namespace

}  // namespace tool

int main(int argc, char** argv) {
    using namespace tool;
    // The argc test comes first so that argv[1] is not read when no argument was given. A bare
    // call prints the same usage as --help but returns 1, so a script notices the missing command.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        printUsage();
        return argc < 2 ? 1 : 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("riziviz-tool %s\n", RIZIVIZ_VERSION);
        return 0;
    }
    // The command gets its own name as argv[0]: for "song build a -o d" argc goes from 6 to 5 and
    // the options still start at index 1.
    for (const Command& c : kCommands)
        if (c.name && !std::strcmp(c.name, argv[1])) return c.run(argc - 1, argv + 1);
    // Reached when no row matched. The match is exact and case-sensitive, so an abbreviated name
    // ends here too.
    fail(std::string("unknown command '") + argv[1] + "' (see riziviz-tool --help)");
}
