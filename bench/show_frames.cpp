// Frame rate of the built-in show, headless: the show loaded at 800 x 600 (or the
// size given), then one frame every half second of show time from start to end.
// Each sample times a whole frame (timeline, meshes, draws, present) up to the
// read-back that waits for it; the frames between samples only run the timeline.
//   bench_show_frames [WIDTHxHEIGHT] [STEP_SECONDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "capture/show_runner.h"

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    int width = 800, height = 600;
    double step = 0.5;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: bench_show_frames [WIDTHxHEIGHT] [STEP_SECONDS]\n");
        return 1;
    }
    if (argc > 2) step = std::atof(argv[2]);
    if (!(step >= 0.01)) step = 0.5;

    const tool::ShowData data = tool::readShowData("", "");
    const auto loadStart = std::chrono::steady_clock::now();
    tool::loadShow(data, nullptr, width, height, gfx::D3DMULTISAMPLE_NONE);
    const double loadMs = millisecondsSince(loadStart);
    tool::startShow();

    struct Sample {
        double ms;
        double showSeconds;
    };
    std::vector<Sample> samples;
    std::vector<uint8_t> frame;
    tool::FrameGrid grid;
    for (double t = 0; t < tool::kShowEndSeconds; t += step) {
        const uint32_t ms = uint32_t(t * 1000.0 + 0.5);
        tool::replayTo(grid, ms > 0 ? ms - 1 : 0);
        const auto start = std::chrono::steady_clock::now();
        tool::drawShowFrame(grid, ms);
        tool::readFrame(frame);
        samples.push_back({millisecondsSince(start), t});
    }
    tool::unloadShow();

    std::vector<Sample> sorted = samples;
    std::sort(sorted.begin(), sorted.end(),
              [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
    const Sample& slowest = sorted.back();
    const double median = sorted[sorted.size() / 2].ms;
    std::printf("load (device, content, every texture): %.0f ms\n", loadMs);
    std::printf("%zu frames at %dx%d, one every %.2f s of show time:\n", samples.size(), width,
                height, step);
    std::printf("  median %.2f ms (%.1f fps)\n", median, 1000.0 / median);
    std::printf("  slowest %.2f ms (%.1f fps) at %.1f s\n", slowest.ms, 1000.0 / slowest.ms,
                slowest.showSeconds);
    std::printf("  fastest %.2f ms (%.1f fps)\n", sorted.front().ms, 1000.0 / sorted.front().ms);
    // The slowest stretch of the show, per 10 s: where to look when a scene is heavy.
    for (double from = 0; from < tool::kShowEndSeconds; from += 10) {
        double worst = 0;
        for (const Sample& s : samples)
            if (s.showSeconds >= from && s.showSeconds < from + 10) worst = std::max(worst, s.ms);
        std::printf("  %3.0f-%3.0f s: slowest %6.2f ms (%5.1f fps)\n", from, from + 10, worst,
                    1000.0 / worst);
    }
    return 0;
}
