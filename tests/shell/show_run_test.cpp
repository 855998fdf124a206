// The whole built-in show, headless, on the virtual clock at a fixed step, with
// its sound playing on the dummy audio driver: it ends on the first frame past
// 138 000 ms, every event has fired, playback never ran ahead of the song, and
// after the first frame the GPU compiled and created nothing (the warm-up did).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/scene_database.h"
#include "content/show_data.h"
#include "gfx/device.h"
#include "platform/audio_output.h"
#include "platform/ticks.h"
#include "shell/built_in_show.h"
#include "shell/device_setup.h"
#include "shell/frame_driver.h"
#include "shell/player.h"
#include "shell/show_start.h"
#include "synth/sequencer.h"
#include "synth/synth.h"
#include "texgen/generator.h"
#include "timeline/timeline.h"

namespace {

using content::scene;

constexpr uint32_t kStepMs = 250;  // divides 138 000: the last frame in the show is at 138 000

TEST(ShowRunTest, WholeShowEndsAfter138000MsWithEveryEventFiredAndNoUnderrun) {
    prepareBuiltInShow(5000);
    synth::synth.song = content::builtInSong();

    ASSERT_TRUE(shell::deviceSetupHeadless(64, 48));
    shell::loadAndStartShow(shell::ShowSound::kPlay);
    ASSERT_GT(scene.eventCount, 0);

    int frames = 0;
    gfx::GpuWork afterFirst{};
    while (!(scene.showClockMs > content::kShowEndMs)) {
        ASSERT_EQ(scene.showRunning, 1);
        ASSERT_EQ(scene.captureActive, 0);
        shell::renderFrame();
        if (++frames == 1) afterFirst = gfx::gpuWork();
        platform::advanceVirtualTicks(kStepMs);
    }
    EXPECT_EQ(gfx::gpuWork().programsCompiled, afterFirst.programsCompiled);
    EXPECT_EQ(gfx::gpuWork().objectsCreated, afterFirst.objectsCreated);
    // Frames at 0, 250 ... 138 000 stay in the show; the one at 138 250 ends it.
    EXPECT_EQ(scene.showClockMs, 138250.0);
    EXPECT_EQ(frames, 138000 / int(kStepMs) + 2);
    for (int i = 0; i < scene.eventCount; ++i) EXPECT_EQ(scene.eventFired[i], 1) << "event " << i;

    // Playback runs in real time beside the render thread; give it a second of
    // sound at least (the frames above may have taken less).
    for (int wait = 0; wait < 200 && platform::audioFramesPlayed() < 44100; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GE(platform::audioFramesPlayed(), 44100u) << "the dummy audio device did not play";
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
    // Sanitizers and unoptimised builds slow the render thread below real time:
    // playback then catches up with it, and only the run itself is checked here.
#else
    EXPECT_EQ(platform::audioUnderrunFrames(), 0u);
    EXPECT_GT(synth::framesWritten.load(), platform::audioFramesPlayed());
#endif
    shell::releaseGraphics();
    platform::stopAudioOutput();
    platform::useSteadyTicks();
}

}  // namespace
