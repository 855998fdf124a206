// The warm-up draws every scene of the built-in show while it loads, and leaves
// the show exactly as loading left it: tables, random generator, scene, camera.
#include "shell/warm_up.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "content/loader.h"
#include "content/scene_database.h"
#include "content/show_data.h"
#include "gfx/device.h"
#include "platform/random.h"
#include "platform/ticks.h"
#include "shell/built_in_show.h"
#include "shell/device_setup.h"
#include "shell/frame_driver.h"
#include "texgen/generator.h"
#include "timeline/timeline.h"

namespace {

using content::scene;

TEST(WarmUpTest, CompilesTheShowsProgramsAndChangesNothingOfTheShow) {
    prepareBuiltInShow(0);
    ASSERT_TRUE(shell::deviceSetupHeadless(64, 48));
    content::loadContent();
    scene.currentScene = 2;
    scene.currentCameraIndex = 7;
    scene.currentCamera = scene.cameras[7];

    const auto loaded = std::make_unique<content::SceneDatabase>(scene);
    const platform::Random random = platform::randomState;
    const gfx::GpuWork before = gfx::gpuWork();
    shell::warmUpShow();
    const gfx::GpuWork after = gfx::gpuWork();

    EXPECT_GT(after.programsCompiled, before.programsCompiled);
    EXPECT_EQ(after.objectsCreated, before.objectsCreated);
    // The Base snapshots are the warm-up's scratch space until the show start fills them.
    EXPECT_EQ(std::memcmp(scene.objects, loaded->objects, sizeof scene.objects), 0);
    EXPECT_EQ(std::memcmp(scene.modifierLists, loaded->modifierLists, sizeof scene.modifierLists),
              0);
    EXPECT_EQ(std::memcmp(scene.materials, loaded->materials, sizeof scene.materials), 0);
    EXPECT_EQ(std::memcmp(scene.objectCount, loaded->objectCount, sizeof scene.objectCount), 0);
    EXPECT_EQ(std::memcmp(scene.cameras, loaded->cameras, sizeof scene.cameras), 0);
    EXPECT_EQ(std::memcmp(&scene.currentCamera, &loaded->currentCamera, sizeof scene.currentCamera),
              0);
    EXPECT_EQ(scene.currentScene, 2);
    EXPECT_EQ(scene.currentCameraIndex, 7);
    EXPECT_EQ(platform::randomState.state, random.state);
    EXPECT_EQ(scene.showStarted, 0);
    shell::releaseGraphics();
    platform::useSteadyTicks();
}

}  // namespace
