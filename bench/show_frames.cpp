// Frame times of the built-in show, headless: the show loaded at 800 x 600 (or the
// size given), then every frame at 60 frames per second of show time, start to end.
// Each frame is timed whole (timeline, meshes, draws, present) up to the read-back
// that waits for it, on the wall clock and in processor time of the whole process
// (the rasteriser's threads included), which other programs on a busy machine
// disturb far less. Printed per scene and over the show: median, 99th percentile
// and slowest frame, the frames slower than twice their scene's median, and the
// programs compiled and GL objects created after the first frame (both should be 0:
// the warm-up while loading made them).
//   bench_show_frames [WIDTHxHEIGHT]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "capture/show_runner.h"
#include "content/scene_database.h"
#include "gfx/device.h"

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct Frame {
    double ms;
    double showSeconds;
};

struct Timings {
    std::vector<Frame> wall, processor;
};

struct Figures {
    double median, p99;
    Frame slowest;
    int overTwiceMedian;
};

Figures figuresOf(const std::vector<Frame>& frames) {
    std::vector<Frame> sorted = frames;
    std::sort(sorted.begin(), sorted.end(),
              [](const Frame& a, const Frame& b) { return a.ms < b.ms; });
    Figures f{sorted[sorted.size() / 2].ms, sorted[(sorted.size() - 1) * 99 / 100].ms,
              sorted.back(), 0};
    for (const Frame& frame : frames) f.overTwiceMedian += frame.ms > 2 * f.median;
    return f;
}

void printFigures(const char* label, const Timings& t) {
    for (const auto& [clock, frames] : {std::pair{"wall", &t.wall}, {"cpu", &t.processor}}) {
        const Figures f = figuresOf(*frames);
        std::printf(
            "%-9s %-4s %5zu frames  p50 %6.2f  p99 %6.2f  slowest %7.2f ms at %6.2f s  "
            "%d over 2x p50\n",
            label, clock, frames->size(), f.median, f.p99, f.slowest.ms, f.slowest.showSeconds,
            f.overTwiceMedian);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int width = 800, height = 600;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: bench_show_frames [WIDTHxHEIGHT]\n");
        return 1;
    }

    const tool::ShowData data = tool::readShowData("", "");
    const auto loadStart = std::chrono::steady_clock::now();
    tool::loadShow(data, nullptr, width, height, gfx::D3DMULTISAMPLE_NONE);
    const double loadMs = millisecondsSince(loadStart);
    tool::startShow();

    std::map<int, Timings> byScene;
    Timings all;
    std::vector<uint8_t> frame;
    tool::FrameGrid grid;
    gfx::GpuWork afterFirst{};
    for (int64_t k = 0; tool::gridTimeMs(grid.fps, k) <= tool::kShowEndSeconds * 1000; ++k) {
        const uint32_t ms = tool::gridTimeMs(grid.fps, k);
        const auto start = std::chrono::steady_clock::now();
        const double processStart = processMs();
        tool::drawShowFrame(grid, ms);
        tool::readFrame(frame);
        const Frame wall{millisecondsSince(start), ms / 1000.0};
        const Frame processor{processMs() - processStart, ms / 1000.0};
        if (k == 0) afterFirst = gfx::gpuWork();
        for (Timings* t : {&all, &byScene[content::scene.currentScene]}) {
            t->wall.push_back(wall);
            t->processor.push_back(processor);
        }
    }
    const gfx::GpuWork atEnd = gfx::gpuWork();
    tool::unloadShow();

    std::printf("load (device, content, every texture, warm-up): %.0f ms\n", loadMs);
    std::printf("%zu frames at %dx%d, 60 per second of show time\n", all.wall.size(), width,
                height);
    std::printf(
        "after the first frame: %llu programs compiled, %llu GL objects created\n",
        static_cast<unsigned long long>(atEnd.programsCompiled - afterFirst.programsCompiled),
        static_cast<unsigned long long>(atEnd.objectsCreated - afterFirst.objectsCreated));
    printFigures("show", all);
    for (const auto& [sceneIndex, timings] : byScene) {
        char label[16];
        std::snprintf(label, sizeof label, "scene %d", sceneIndex);
        printFigures(label, timings);
    }
    return 0;
}
