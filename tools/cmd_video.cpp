// riziviz-tool video: the show rendered headless on the virtual clock and encoded
// with its music by ffmpeg.
#include <cstdio>

#include "capture/video_export.h"
#include "cli.h"

namespace tool {

namespace {

const char kUsage[] =
    "usage: riziviz-tool video -o FILE.mp4 [--size WxH] [--fps N] [--from S] [--to S]\n"
    "                          [--msaa N] [--quality WORD] [--preset NAME] [--crf N]\n"
    "                          [--content BLOB] [--song DIR]\n"
    "Renders the show without a window, frame k at exactly k / fps seconds after show\n"
    "start (frames with from <= k / fps < to), and has ffmpeg encode the frames as H.264\n"
    "with the song as AAC sound, cut to the same frames by sample counts. The file\n"
    "depends only on the content, the song, the size and the rate.\n"
    "  --size WxH      frame size, even numbers (default 960x720, the 4:3 picture; a wider\n"
    "                  size gets black bars at the sides)\n"
    "  --fps N         frames per second (default 60)\n"
    "  --from, --to S  show seconds to export (default 0 to 138, the whole show)\n"
    "  --msaa N        samples per pixel, 2..16 as the device allows (default none)\n"
    "  --quality WORD  draft (x264 preset ultrafast, crf 23), good (superfast, 20; the\n"
    "                  default), high (medium, 18) or best (slow, 16)\n"
    "  --preset NAME   x264 preset instead of the quality's: ultrafast ... placebo\n"
    "  --crf N         x264 constant rate factor instead of the quality's, 0..51\n"
    "                  (lower is better and larger)\n"
    "  --content BLOB  compiled content file instead of the built-in show\n"
    "  --song DIR      compiled song directory instead of the built-in song\n"
    "Needs the ffmpeg command with the libx264 and aac encoders.\n";

// One row of --quality: the word typed by the user and the x264 preset and rate factor it stands
// for.
struct QualityWord {
    const char* word;
    const char* preset;
    int crf;
};
// The help text above repeats these pairs, so a change here has to be made there too.
const QualityWord kQualities[] = {
    {"draft", "ultrafast", 23},
    {"good", "superfast", 20},
    {"high", "medium", 18},
    {"best", "slow", 16},
};
// The names --preset accepts. Checking them here reports a misspelt preset before any frame is
// rendered.
const char* const kPresets[] = {"ultrafast", "superfast", "veryfast", "faster",   "fast",
                                "medium",    "slow",      "slower",   "veryslow", "placebo"};

// Settles the encoder settings in layers: the defaults of EncoderQuality, then --quality, then
// --preset and --crf, each replacing just its own field. For example, --quality high --crf 20
// gives preset medium from the word and 20 from the number, in whichever order they were typed.
EncoderQuality parseQuality(const Args& args) {
    EncoderQuality quality;
    if (args.has("quality")) {
        const QualityWord* found = nullptr;
        // The comparison is exact, so "Good" is refused.
        for (const QualityWord& q : kQualities)
            if (args.get("quality") == q.word) found = &q;
        if (!found)
            fail("--quality takes draft, good, high or best, not '" + args.get("quality") + "'");
        quality.preset = found->preset;
        quality.crf = found->crf;
    }
    if (args.has("preset")) {
        bool known = false;
        for (const char* p : kPresets) known = known || args.get("preset") == p;
        if (!known)
            fail("--preset takes an x264 preset (ultrafast ... placebo), not '" +
                 args.get("preset") + "'");
        // Replaces the preset alone; a crf set by --quality stays.
        quality.preset = args.get("preset");
    }
    if (args.has("crf")) {
        const long crf = args.integer("crf", quality.crf);
        // The range is tested on the long, before the cast to int could cut a huge value down to
        // one that passes.
        if (crf < 0 || crf > 51) fail("--crf must be 0 to 51");
        quality.crf = int(crf);
    }
    return quality;
}

}  // namespace

// Turns the options into VideoSettings, checks them, and only then reads the show and exports it,
// so a mistyped option is reported before any content is loaded.
int runVideo(int argc, char** argv) {
    const Args args = parseArgs(
        argc, argv, 1,
        {"size", "fps", "from", "to", "msaa", "quality", "preset", "crf", "content", "song"},
        {"help"});
    const std::string problem =
        args.has("output") ? unexpectedArgument(args, 0) : "missing -o FILE.mp4";
    if (const int status = usageStatus(args, kUsage, problem); status >= 0) return status;
    VideoSettings settings;
    settings.output = args.get("output");
    // Without --size the width and height keep the values VideoSettings starts with; parseSize
    // writes both.
    if (args.has("size")) parseSize(args.get("size"), settings.width, settings.height);
    settings.fps = int(args.integer("fps", 60));
    settings.from = args.seconds("from", 0.0);
    // Without --to the export runs to the end of the show.
    settings.to = args.seconds("to", kShowEndSeconds);
    const long samples = args.integer("msaa", 0);
    // 0 stands for no multisampling and is accepted when typed as well. 1 is refused, as are
    // negative numbers and those above 16.
    if (samples != 0 && (samples < 2 || samples > 16)) fail("--msaa takes 2 to 16 samples");
    settings.samples = int(samples);
    settings.quality = parseQuality(args);
    // Options not given select the built-in content or song.
    const ShowData data = readShowData(args.get("content"), args.get("song"));
    const VideoResult result = exportVideo(data, settings);
    // The cast matches %lld whatever integer type frames has. The last figure is the rendering
    // speed, not the video's rate: 1200 frames in 40 s print as 30.0 frames/s.
    std::printf("%s: %lld frames at %dx%d, %d fps, in %.1f s (%.1f frames/s)\n",
                settings.output.c_str(), (long long)result.frames, settings.width, settings.height,
                settings.fps, result.renderSeconds, double(result.frames) / result.renderSeconds);
    return 0;
}

}  // namespace tool
