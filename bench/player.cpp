// Player figures, headless: the time from "Start" to the first frame (device setup,
// content and textures, show start with its sound, the first frame), then a full run
// of the show on the virtual clock with the peak resident memory and what holds it.
// Usage: bench_player [STEP_MS [WIDTH HEIGHT]]  (defaults 40, 800 x 600)
#include "shell/player.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "content/loader.h"
#include "content/scene_database.h"
#include "content/show_data.h"
#include "platform/audio_output.h"
#include "platform/ticks.h"
#include "shell/device_setup.h"
#include "shell/frame_driver.h"
#include "shell/show_start.h"
#include "synth/sequencer.h"
#include "synth/synth.h"
#include "texgen/generator.h"

namespace {

using Clock = std::chrono::steady_clock;
using content::scene;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of the whole process (GL driver threads included): meaningful on a
// machine busy with other work, where wall time is not.
double cpuMs() {
    // Seconds and nanoseconds both become milliseconds: tv_sec 1 with tv_nsec 500000000 gives 1000
    // + 500 = 1500.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Constructing a Phase starts its timing, because the member initialisers read both clocks.
// Assigning a fresh Phase() therefore restarts it, and print() can be called without stopping it.
struct Phase {
    Clock::time_point wall = Clock::now();
    double cpu = cpuMs();
    void print(const char* name) const {
        std::printf("  %-46s %8.1f ms wall %8.1f ms processor\n", name, msSince(wall),
                    cpuMs() - cpu);
    }
};

// Kilobytes from a "Name:  N kB" line of /proc/self/status.
long statusKb(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The name must start the line and should include its colon, so that it can't match a longer
    // field name. atol skips the padding before the number and stops at " kB". Without a match the
    // result is -1.
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::string(name).size());
    return -1;
}

// Resident bytes of a block (pages in memory).
double residentMiB(const void* start, size_t bytes) {
    // mincore wants a page-aligned start, so the range grows outwards to whole pages. With
    // 4096-byte pages, a block at 5000 of 5000 bytes gives first = 4096 and length = (5904 + 4095)
    // / 4096 * 4096 = 8192, two pages.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = uintptr_t(start) / page * page;
    const size_t length = (uintptr_t(start) + bytes - first + page - 1) / page * page;
    std::vector<unsigned char> in(length / page);
    if (mincore(reinterpret_cast<void*>(first), length, in.data()) != 0) return -1;
    size_t pages = 0;
    // Only the lowest bit of each byte says whether the page is resident; the other bits carry no
    // defined meaning.
    for (unsigned char c : in) pages += c & 1;
    return double(pages * page) / (1 << 20);
}

// Resident kilobytes by mapping (file name, or [heap] / [anonymous]), largest first.
void printMappings(int count) {
    std::ifstream smaps("/proc/self/smaps");
    std::vector<std::pair<std::string, long>> sums;
    std::string line, name = "[anonymous]";
    while (std::getline(smaps, line)) {
        // A mapping's Rss line follows its header line, so `name` still holds that mapping's name
        // here.
        if (line.rfind("Rss:", 0) == 0) {
            const long kb = std::atol(line.c_str() + 4);
            // Sizes are summed by name, so a library mapped in several pieces gets one row, and so
            // do the unnamed mappings together.
            auto it =
                std::find_if(sums.begin(), sums.end(), [&](auto& e) { return e.first == name; });
            if (it == sums.end())
                sums.push_back({name, kb});
            else
                it->second += kb;
        } else if (line.substr(0, line.find(' ')).find('-') != std::string::npos) {
            // A mapping's header line: address range, permissions, offset, device, inode, path.
            const size_t path = line.find_first_of("/[", 25);
            name = path == std::string::npos ? "[anonymous]" : line.substr(path);
        }
    }
    std::sort(sums.begin(), sums.end(), [](auto& a, auto& b) { return a.second > b.second; });
    for (int i = 0; i < count && i < int(sums.size()); ++i)
        std::printf("  %-70.70s %7.1f MiB\n", sums[i].first.c_str(), sums[i].second / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const uint32_t stepMs = argc > 1 ? uint32_t(std::atoi(argv[1])) : 40;
    // The size counts only when both numbers are given; a lone width leaves 800 x 600.
    const int width = argc > 3 ? std::atoi(argv[2]) : 800;
    const int height = argc > 3 ? std::atoi(argv[3]) : 600;
    // Set before any sound starts, so the run needs no sound card. A driver chosen in the
    // environment is kept.
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 0);

    // Start-up, as the player does it before the dialog's "Start".
    scene.currentCamera = content::kDefaultCamera;
    texgen::reserveGeneratorMemory();
    shell::reserveCaptureBuffer();
    content::loadBuiltInFont();
    content::useBuiltInContent();
    synth::synth.song = content::builtInSong();
    platform::useVirtualTicks(1000);

    // Spans all the phases below, including the time spent printing between them, so the total can
    // exceed their sum.
    const Phase whole;
    std::printf("Start to first frame, %d x %d headless (target under 1000 ms):\n", width, height);
    Phase phase;
    if (!shell::deviceSetupHeadless(width, height)) {
        std::fprintf(stderr, "bench_player: no headless device\n");
        return 1;
    }
    phase.print("device setup (context, 256 default textures)");
    // Restarted after the print, so that the output isn't charged to the next phase.
    phase = Phase();
    scene.showStarted = 0;
    content::loadContent();
    phase.print("content and textures");
    phase = Phase();
    shell::showStart(shell::ShowSound::kPlay);
    scene.showStarted = 1;
    scene.showRunning = 1;
    scene.currentScene = 2;
    phase.print("show start (snapshots, render thread, sound)");
    phase = Phase();
    shell::renderFrame();
    phase.print("first frame");
    whole.print("total");

    const Clock::time_point t = Clock::now();
    const double runCpu = cpuMs();
    // Starts at 1 for the first frame, which was drawn and timed above.
    int frames = 1;
    while (!(scene.showClockMs > content::kShowEndMs)) {
        // Show time moves by a fixed step a frame, however long the frame took, so the number of
        // frames doesn't depend on the machine's speed. The default of 40 ms gives 25 frames per
        // second of show time.
        platform::advanceVirtualTicks(stepMs);
        shell::renderFrame();
        ++frames;
    }
    const double runMs = msSince(t);
    std::printf(
        "\nfull run: %d frames every %u ms of show time in %.1f s (%.2f ms a frame; "
        "%.2f ms of processor a frame, song rendering included)\n",
        frames, stepMs, runMs / 1000, runMs / frames, (cpuMs() - runCpu) / frames);
    std::printf("  song rendered meanwhile: %u of %u frames; underrun frames: %u\n",
                synth::framesWritten.load(), synth::kFrames, platform::audioUnderrunFrames());

    // VmHWM is the highest resident size the process has reached, VmRSS the present one. Both are
    // read before the graphics and sound are released, while the blocks listed below are still
    // held.
    const long peakKb = statusKb("VmHWM:");
    const long nowKb = statusKb("VmRSS:");
    std::printf("\npeak resident memory: %.1f MiB (now %.1f MiB); resident now by block:\n",
                peakKb / 1024.0, nowKb / 1024.0);
    // `bytes` is the full size of each block, against which the resident part is printed. The two
    // texgen buffers are entered from kLeadIn bytes before their pointers, so their sizes include
    // that lead-in too.
    const struct {
        const char* name;
        const void* start;
        size_t bytes;
    } blocks[] = {
        {"song buffer (95 247 360 B; the song fills 23.8 MB)", synth::songBuffer,
         synth::kSongBufferBytes},
        {"synthesizer delay pool", &synth::delayPool, sizeof synth::delayPool},
        {"texture layer stack (genBuffer, from its lead-in)",
         texgen::gen.genBuffer - texgen::kLeadIn, texgen::kLeadIn + texgen::kLayerStackBytes},
        {"scratch layers", texgen::gen.scratchBuffer - texgen::kLeadIn,
         texgen::kLeadIn + texgen::kScratchBytes},
        {"capture buffer", shell::frameDriver.captureBuffer, size_t(shell::kCaptureBufferBytes)},
        {"scene database", &scene, sizeof scene},
    };
    // Collects the resident part of the listed blocks, so that the last row can show what remains:
    // 102400 kB now is 100 MiB, and with 60 MiB listed the rest is 40. Blocks are counted in whole
    // pages, so the rest is approximate.
    double listed = 0;
    for (const auto& b : blocks) {
        const double mib = residentMiB(b.start, b.bytes);
        listed += mib;
        std::printf("  %-52s %7.1f MiB of %7.1f\n", b.name, mib, double(b.bytes) / (1 << 20));
    }
    std::printf("  %-52s %7.1f MiB\n", "rest (code, GL driver, textures, heap)",
                nowKb / 1024.0 - listed);
    std::printf("resident now by mapping (the blocks above are among the anonymous ones):\n");
    printMappings(8);
    // Released only after the last memory figure is printed, since the tables above describe the
    // running player.
    shell::releaseGraphics();
    platform::stopAudioOutput();
    return 0;
}
