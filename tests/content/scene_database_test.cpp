/*
 * Checks that the global scene starts zeroed except for an animation speed of 256, and that a
 * reset restores both after changes.
 */
#include "content/scene_database.h"

#include <gtest/gtest.h>

TEST(SceneDatabase, StartsZeroExceptAnimSpeedAndResets) {
    using content::scene;
    EXPECT_EQ(scene.animSpeed, 256);
    EXPECT_EQ(scene.objectCount[0], 0);
    scene.objects[3][7].posX = 5;
    scene.currentScene = 9;
    scene.animSpeed = 1;
    content::resetSceneDatabase();
    EXPECT_EQ(scene.objects[3][7].posX, 0);
    EXPECT_EQ(scene.currentScene, 0);
    EXPECT_EQ(scene.animSpeed, 256);
}
