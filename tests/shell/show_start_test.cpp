// Show start without sound on the virtual clock: snapshots, timeline reset, clock.
#include "shell/show_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "content/scene_database.h"
#include "platform/audio_output.h"
#include "platform/ticks.h"
#include "synth/sequencer.h"
#include "thread_limit.h"
#include "timeline/timeline.h"

namespace {

using content::scene;

TEST(ShowStartTest, SnapshotsResetAndClock) {
    content::resetSceneDatabase();
    timeline::resetTimelineState();
    // Distinct values at low and high indexes of each table, so that a snapshot that was skipped
    // or cut short shows up in the comparisons instead of matching by default.
    scene.objects[3][7].posX = -5;
    scene.objects[63][255].kind = 12;
    scene.modifierLists[2][9].modifierCount = 4;
    scene.modifierLists[2][9].modifiers[3].p4 = 77;
    scene.materials[200].Power = 3.0f;
    scene.materialHeightScale[255] = 9;
    // Left from an earlier run of the timeline.
    scene.objectsBase[1][1].posY = 11;
    // The first flag and flag 255 are set, so a reset that covers only part of the range is
    // noticed.
    scene.eventFired[0] = scene.eventFired[255] = 1;
    timeline::state.objectSlides[4].active = 1;
    timeline::state.objectSlideCount = 5;
    timeline::state.materialSlides[255].active = 1;
    timeline::state.cameraSlide.active = 1;
    timeline::state.cameraCapture.active = 1;
    timeline::state.cameraRide.active = 1;  // rides live on
    timeline::state.splineSlots[2].count = 6;

    // The virtual clock stands still until it is advanced, so the start ticks can be compared
    // exactly.
    platform::useVirtualTicks(123456);
    shell::showStart(shell::ShowSound::kSilent);

    // Both the Base and the Initial copy must equal the live table byte for byte, which also
    // overwrites the stale posY planted in objectsBase.
    EXPECT_EQ(std::memcmp(scene.objectsBase, scene.objects, sizeof scene.objects), 0);
    EXPECT_EQ(std::memcmp(scene.objectsInitial, scene.objects, sizeof scene.objects), 0);
    EXPECT_EQ(std::memcmp(scene.modifierListsBase, scene.modifierLists, sizeof scene.modifierLists),
              0);
    EXPECT_EQ(
        std::memcmp(scene.modifierListsInitial, scene.modifierLists, sizeof scene.modifierLists),
        0);
    EXPECT_EQ(std::memcmp(scene.materialsBase, scene.materials, sizeof scene.materials), 0);
    EXPECT_EQ(std::memcmp(scene.materialsInitial, scene.materials, sizeof scene.materials), 0);
    EXPECT_EQ(scene.materialHeightScaleBase[255], 9);

    for (uint8_t fired : scene.eventFired) EXPECT_EQ(fired, 0);
    EXPECT_EQ(timeline::state.objectSlides[4].active, 0);
    EXPECT_EQ(timeline::state.objectSlideCount, 0);
    EXPECT_EQ(timeline::state.materialSlides[255].active, 0);
    EXPECT_EQ(timeline::state.cameraSlide.active, 0);
    EXPECT_EQ(timeline::state.cameraCapture.active, 0);
    // The reset is selective: slides and the camera capture are cleared, but a running ride and
    // the spline slots survive a show start. A blanket clear of the timeline state would fail
    // here.
    EXPECT_EQ(timeline::state.cameraRide.active, 1);
    EXPECT_EQ(timeline::state.splineSlots[2].count, 6);

    EXPECT_EQ(scene.showStarted, 1);
    EXPECT_EQ(scene.animStartTick, 123456);
    EXPECT_EQ(scene.showStartTick, 123456.0);
    // The clock is shared by the whole process, so it goes back to steady time for the tests that
    // follow.
    platform::useSteadyTicks();
}

// No thread for the song: the show starts all the same, silent, and nothing is
// rendered or played behind it.
TEST(ShowStartTest, WithoutARenderThreadTheShowStartsSilent) {
    content::resetSceneDatabase();
    timeline::resetTimelineState();
    platform::useVirtualTicks(5000);
    {
        // The inner block ends the limit's lifetime right after the show start, before the wait
        // and the checks.
        NoNewThreads limit;
        // Without a working limit the song thread could start and the test would prove nothing, so
        // it stops here.
        ASSERT_TRUE(limit.active());
        // Sound is requested, and std::thread reports a failed start by throwing
        // std::system_error; that must not escape from the show start.
        EXPECT_NO_THROW(shell::showStart(shell::ShowSound::kPlay));
    }
    EXPECT_EQ(scene.showStarted, 1);
    EXPECT_EQ(scene.showStartTick, 5000.0);
    // Real time, not the virtual clock: a thread that had started after all gets 100 ms to render
    // or play something before the counters are read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(synth::framesWritten.load(), 0u);
    EXPECT_EQ(platform::audioFramesPlayed(), 0u);
    platform::useSteadyTicks();
}

}  // namespace
