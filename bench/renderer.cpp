// CPU cost of the renderer on the built-in show, headless at 800 x 600: for frames
// every half second, the time of the whole frame (timeline, replicate, build,
// submit, present, read-back) and, timed again on their own, the replicator and the
// mesh builds of every scene the frame draws. Prints the figures per section and
// the heaviest frame.
//   bench_renderer [STEP_SECONDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "capture/show_runner.h"
#include "content/scene_database.h"
#include "mesh/camera.h"
#include "mesh/mesh_builder.h"
#include "render/replicator.h"
#include "shell/frame_driver.h"

namespace {

using content::scene;

double cpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The clock's starting point is arbitrary, so only the difference of two readings means anything.
double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Sums over all the passes of one frame: timeScene adds to it, so a scene drawn by two passes
// counts twice.
struct Split {
    double replicate = 0, build = 0;
    long vertices = 0;
};

// Replicates and builds one scene as a pass does, through the pass's camera.
void timeScene(int s, const content::CameraRecord& camera, Split& split) {
    // The replicator and the mesh builder take no arguments and work on the shared scene record,
    // so the scene and camera are swapped in here and put back at the end. The camera is saved as
    // a copy, because `camera` may refer to currentCamera itself.
    const uint8_t savedScene = scene.currentScene;
    const content::CameraRecord savedCamera = scene.currentCamera;
    scene.currentScene = uint8_t(s);
    scene.currentCamera = camera;
    mesh::computeCameraRotation();
    // Read after the camera rotation, which is therefore in neither figure.
    double t = cpuMs();
    render::replicateObjects();
    split.replicate += cpuMs() - t;
    t = cpuMs();
    for (int i = 0; i < scene.objectCount[s]; ++i) {
        // The cursor selects the object that the next buildObjectMesh call builds, so it must be
        // set before each call.
        scene.objectCursor[s] = uint8_t(i);
        mesh::buildObjectMesh();
        split.vertices += mesh::builder.meshVertexCount;
    }
    split.build += cpuMs() - t;
    scene.currentScene = savedScene;
    scene.currentCamera = savedCamera;
}

}  // namespace

int main(int argc, char** argv) {
    const double step = argc > 1 ? std::atof(argv[1]) : 0.5;
    // Written as a negated test so that NaN is refused too, along with the 0 that atof returns for
    // text that isn't a number.
    if (!(step >= 0.01)) {
        std::fprintf(stderr, "usage: bench_renderer [STEP_SECONDS]\n");
        return 1;
    }
    tool::loadShow(tool::readShowData("", ""), nullptr, 800, 600, gfx::D3DMULTISAMPLE_NONE);
    tool::startShow();

    struct Sample {
        double t, frameWall, frameCpu;
        Split split;
    };
    std::vector<Sample> samples;
    std::vector<uint8_t> pixels;
    tool::FrameGrid grid;
    for (double t = 0; t < tool::kShowEndSeconds; t += step) {
        // Adding 0.5 rounds to the nearest millisecond, so a sum that drifted to 0.7999999 s still
        // gives 800, not 799.
        const uint32_t ms = uint32_t(t * 1000.0 + 0.5);
        // Catches up to one millisecond before the frame, outside the timing: for a frame at 500
        // the replay ends at 499. The test for 0 keeps the unsigned subtraction from wrapping.
        tool::replayTo(grid, ms > 0 ? ms - 1 : 0);
        // The two time fields first hold the starting readings and are turned into durations after
        // the read-back.
        Sample sample{t, wallMs(), cpuMs(), {}};
        tool::drawShowFrame(grid, ms);
        tool::readFrame(pixels);
        sample.frameWall = wallMs() - sample.frameWall;
        sample.frameCpu = cpuMs() - sample.frameCpu;
        const shell::FrameDriver& f = shell::frameDriver;
        // Runs after the frame's clocks are read, so this repeated work isn't in the frame's own
        // time. Without passes the current scene and camera stand for the frame.
        if (f.passCount == 0) {
            timeScene(scene.currentScene, scene.currentCamera, sample.split);
        } else {
            for (int p = 0; p < f.passCount; ++p)
                timeScene(f.passScene[p], scene.cameras[f.passCamera[p] & 255], sample.split);
        }
        samples.push_back(sample);
    }
    tool::unloadShow();

    std::printf("frames every %.2f s of show time, 800 x 600 headless (times in ms)\n", step);
    std::printf("%8s %10s %10s %10s %10s %10s\n", "time", "frame", "frameCPU", "replicate", "build",
                "vertices");
    const Sample* heaviest = &samples.front();
    for (const Sample& s : samples) {
        if (s.frameCpu > heaviest->frameCpu) heaviest = &s;
        if (int(s.t / step) % int(10 / step) == 0)
            std::printf("%8.1f %10.2f %10.2f %10.3f %10.3f %10ld\n", s.t, s.frameWall, s.frameCpu,
                        s.split.replicate, s.split.build, s.split.vertices);
    }
    std::vector<double> cpu;
    for (const Sample& s : samples) cpu.push_back(s.frameCpu);
    std::sort(cpu.begin(), cpu.end());
    // With an even number of samples this takes the upper middle one: of 4 sorted values, index 2.
    std::printf("\nframe CPU: median %.2f ms, slowest %.2f ms\n", cpu[cpu.size() / 2], cpu.back());
    // The last figure is a remainder, not a measurement: 10 ms of frame CPU with 1 ms replicating
    // and 3 ms building leaves 6. It also holds the timeline, present and read-back.
    std::printf(
        "heaviest frame at %.1f s: %.2f ms wall, %.2f ms CPU; replicate %.3f ms, "
        "mesh builds %.3f ms (%ld vertices), so submit and draw about %.2f ms CPU\n",
        heaviest->t, heaviest->frameWall, heaviest->frameCpu, heaviest->split.replicate,
        heaviest->split.build, heaviest->split.vertices,
        heaviest->frameCpu - heaviest->split.replicate - heaviest->split.build);
    return 0;
}
