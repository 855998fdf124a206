// riziviz-tool video: the show rendered headless on the virtual clock and encoded
// with its music by ffmpeg.
#include <cstdio>

#include "capture/video_export.h"
#include "cli.h"

namespace tool {

namespace {

const char kUsage[] =
    "usage: riziviz-tool video -o FILE.mp4 [--size WxH] [--fps N] [--from S] [--to S]\n"
    "                          [--msaa N] [--content BLOB] [--song DIR]\n"
    "Renders the show without a window, frame k at exactly k / fps seconds after show\n"
    "start (frames with from <= k / fps < to), and has ffmpeg encode the frames as H.264\n"
    "with the song as AAC sound, cut to the same frames by sample counts. The file\n"
    "depends only on the content, the song, the size and the rate.\n"
    "  --size WxH      frame size, even numbers (default 960x720, the 4:3 picture; a wider\n"
    "                  size gets black bars at the sides)\n"
    "  --fps N         frames per second (default 60)\n"
    "  --from, --to S  show seconds to export (default 0 to 138, the whole show)\n"
    "  --msaa N        samples per pixel, 2..16 as the device allows (default none)\n"
    "  --content BLOB  compiled content file instead of the built-in show\n"
    "  --song DIR      compiled song directory instead of the built-in song\n"
    "Needs the ffmpeg command with the libx264 and aac encoders.\n";

}  // namespace

int runVideo(int argc, char** argv) {
    const Args args = parseArgs(argc, argv, 1,
                                {"size", "fps", "from", "to", "msaa", "content", "song"}, {"help"});
    if (const int status = usageStatus(args, kUsage, args.has("output") && args.positional.empty());
        status >= 0)
        return status;
    VideoSettings settings;
    settings.output = args.get("output");
    if (args.has("size")) parseSize(args.get("size"), settings.width, settings.height);
    settings.fps = int(args.integer("fps", 60));
    settings.from = args.number("from", 0.0);
    settings.to = args.number("to", kShowEndSeconds);
    const long samples = args.integer("msaa", 0);
    if (samples != 0 && (samples < 2 || samples > 16)) fail("--msaa takes 2 to 16 samples");
    settings.samples = int(samples);
    const ShowData data = readShowData(args.get("content"), args.get("song"));
    const VideoResult result = exportVideo(data, settings);
    std::printf("%s: %lld frames at %dx%d, %d fps, in %.1f s (%.1f frames/s)\n",
                settings.output.c_str(), (long long)result.frames, settings.width, settings.height,
                settings.fps, result.renderSeconds, double(result.frames) / result.renderSeconds);
    return 0;
}

}  // namespace tool
