// Export speed at 1280 x 720, 60 fps: video frames per second of wall time for the
// whole path (draw, read back, encode with ffmpeg, sound track included), and
// for drawing and reading back alone, over the same stretch of the built-in show.
// bench_export [FROM_SECONDS [TO_SECONDS [X264_PRESET]]]   (default 0 to 10, the
// export's default preset)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "capture/show_runner.h"
#include "capture/video_export.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tool;
    VideoSettings settings;
    settings.from = argc > 1 ? std::atof(argv[1]) : 0.0;
    settings.to = argc > 2 ? std::atof(argv[2]) : 10.0;
    settings.progress = false;
    if (argc > 3) settings.quality.preset = argv[3];
    std::random_device random;
    const std::filesystem::path output = std::filesystem::temp_directory_path() /
                                         ("bench_export_" + std::to_string(random()) + ".mp4");
    settings.output = output.string();
    const ShowData show;

    // Drawing and reading back only, frame by frame as the export does.
    loadShow(show, nullptr, settings.width, settings.height, gfx::D3DMULTISAMPLE_NONE);
    startShow();
    FrameGrid grid;
    grid.fps = settings.fps;
    std::vector<uint8_t> frame;
    const int64_t first = int64_t(settings.from * settings.fps);
    const int64_t end = int64_t(settings.to * settings.fps);
    replayTo(grid, gridTimeMs(settings.fps, first));
    const auto start = std::chrono::steady_clock::now();
    for (int64_t k = first; k < end; ++k) {
        drawShowFrame(grid, gridTimeMs(settings.fps, k));
        readFrame(frame);
    }
    const double drawSeconds = secondsSince(start);
    unloadShow();

    const VideoResult video = exportVideo(show, settings);
    std::error_code ignored;
    const auto bytes = std::filesystem::file_size(output, ignored);
    std::filesystem::remove(output, ignored);

    std::printf("export at %dx%d, %d fps, show %.1f s to %.1f s (%lld frames)\n", settings.width,
                settings.height, settings.fps, settings.from, settings.to, (long long)video.frames);
    std::printf("  draw + read back only: %7.1f frames/s (%.2f ms a frame)\n",
                double(end - first) / drawSeconds, 1000.0 * drawSeconds / double(end - first));
    std::printf(
        "  whole export:          %7.1f frames/s (%.2f x real time), %.1f MB, x264 %s crf %d\n",
        double(video.frames) / video.renderSeconds,
        double(video.frames) / video.renderSeconds / settings.fps, double(bytes) / 1e6,
        settings.quality.preset.c_str(), settings.quality.crf);
    // Each stage on its own clock, per frame; the stages overlap, so the slowest sets
    // the pace.
    const double n = double(video.frames);
    struct Stage {
        const char* name;
        double seconds;
    } stages[] = {{"draw", video.drawSeconds},
                  {"read back", video.readSeconds},
                  {"encode", video.encodeSeconds}};
    const Stage* slowest = &stages[0];
    for (const Stage& stage : stages) {
        std::printf("    %-10s %7.2f ms a frame\n", stage.name, 1000.0 * stage.seconds / n);
        if (stage.seconds > slowest->seconds) slowest = &stage;
    }
    std::printf("    waiting for the encoder %.2f ms a frame; slowest stage: %s\n",
                1000.0 * video.waitSeconds / n, slowest->name);
    return 0;
}
