// riziviz-tool frame: one frame of the show as a PNG, headless, either at a show
// time (every frame before it replayed) or of one scene through one camera.
#include <cstdio>

#include "capture/show_runner.h"
#include "cli.h"
#include "content/scene_database.h"
#include "files.h"

namespace tool {

namespace {

const char kUsage[] =
    "usage: riziviz-tool frame --time S -o FILE.png [--size WxH] [--fps N]\n"
    "                          [--content BLOB]\n"
    "       riziviz-tool frame --scene S --camera C -o FILE.png [--size WxH]\n"
    "                          [--content BLOB]\n"
    "Renders one frame without a window and writes it as an opaque PNG.\n"
    "  --time S        show time in seconds: the frame of a video at --fps (default\n"
    "                  60) nearest to S, frame round(S x fps). Every frame before it\n"
    "                  is replayed from show start at that rate, so the picture holds\n"
    "                  what earlier frames hand on (screen grabs, feedback) and\n"
    "                  equals that video frame at the same size, byte for byte\n"
    "  --fps N         the frame rate the history is built at (default 60)\n"
    "  --scene, --camera  draw scene S (0..63) through camera C (0..255) without the\n"
    "                  timeline\n"
    "  --size WxH      frame size (default 800x600)\n"
    "  --content BLOB  compiled content file instead of the built-in show\n";

}  // namespace

int runFrame(int argc, char** argv) {
    // "output" is missing from the list because parseArgs accepts it for every command.
    const Args args =
        parseArgs(argc, argv, 1, {"time", "scene", "camera", "size", "fps", "content"}, {"help"});
    const bool atTime = args.has("time");
    // Either option selects scene mode, so giving just one of them leads to a message about its
    // missing partner instead of the general one about --time.
    const bool ofScene = args.has("scene") || args.has("camera");
    std::string problem = unexpectedArgument(args, 0);
    // A problem found in this chain replaces the one about a surplus argument, which is reported
    // only when the options themselves fit together.
    if (!args.has("output"))
        problem = "missing -o FILE.png";
    else if (atTime && ofScene)
        problem = "give --time or --scene and --camera, not both";
    else if (!atTime && !ofScene)
        problem = "missing --time S (or --scene S --camera C)";
    else if (ofScene && !args.has("camera"))
        problem = "--scene needs --camera C";
    else if (ofScene && !args.has("scene"))
        problem = "--camera needs --scene S";
    if (const int status = usageStatus(args, kUsage, problem); status >= 0) return status;
    OutputFile output(args.get("output"));
    int width = 800, height = 600;
    if (args.has("size")) parseSize(args.get("size"), width, height);
    const ShowData data = readShowData(args.get("content"), "");
    if (atTime) {
        const double seconds = args.seconds("time", 0.0);
        // Written as a negated range so that "nan" fails too: every comparison with it is false.
        if (!(seconds >= 0 && seconds <= 24 * 3600.0))
            fail("--time must lie between 0 and 24 hours");
        FrameGrid grid;
        grid.fps = int(args.integer("fps", 60));
        if (grid.fps < 1 || grid.fps > 1000) fail("--fps must be 1 to 1000");
        // The show must be loaded before startShow, and started before a frame on the timeline is
        // drawn.
        loadShow(data, nullptr, width, height, gfx::D3DMULTISAMPLE_NONE);
        startShow();
        // The time is snapped to the frame grid first: 1.01 s at 60 fps is 60.6 frames, so frame
        // 61 is drawn.
        drawShowFrame(grid, gridTimeMs(grid.fps, nearestGridFrame(seconds, grid.fps)));
    } else {
        // The fallbacks are not used, since the checks above require both options.
        const long sceneIndex = args.integer("scene", 0), camera = args.integer("camera", 0);
        // The limits come from the content constants, but the messages and kUsage spell them out,
        // so a changed count means changing the texts as well. Both indices are checked before the
        // costly loading.
        if (sceneIndex < 0 || sceneIndex >= content::kSceneCount) fail("--scene must be 0 to 63");
        if (camera < 0 || camera >= content::kCameraCount) fail("--camera must be 0 to 255");
        loadShow(data, nullptr, width, height, gfx::D3DMULTISAMPLE_NONE);
        // This path draws without the timeline, so it needs no startShow and no frame grid.
        drawSceneFrame(int(sceneIndex), int(camera));
    }
    // The picture is taken from the frame just drawn, so this must come before unloadShow. The
    // commit follows the write, so a failure up to there leaves no finished PNG.
    writeFramePng(output);
    output.commit();
    unloadShow();
    return 0;
}

}  // namespace tool
