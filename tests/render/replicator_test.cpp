// Replicator layouts: positions, appended modifiers and random scatter.
#include "render/replicator.h"

#include <gtest/gtest.h>

#include "content/scene_database.h"

namespace {

using content::scene;

class ReplicatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content::resetSceneDatabase();
        scene.currentScene = 1;
        scene.objectCount[1] = 6;
        source().posX = 100;
        source().posY = 200;
        source().posZ = 300;
        source().sizeA = source().sizeB = source().sizeC = 256;
    }
    content::ObjectRecord& source() { return scene.objects[1][0]; }
    content::ObjectRecord& copy(int j) { return scene.objects[1][j]; }
    content::ModifierList& list(int j) { return scene.modifierLists[1][j]; }
    void replicate(uint8_t mode, uint8_t copies, int16_t spacing, int16_t seed = 0) {
        scene.replicators[1][0] = {mode, copies, spacing, seed};
        render::replicateObjects();
    }
};

TEST_F(ReplicatorTest, NoCopiesLeavesFollowersAlone) {
    copy(1).posX = 7;
    replicate(3, 0, 32);
    EXPECT_EQ(copy(1).posX, 7);
}

TEST_F(ReplicatorTest, RowAlongXStepsBySpacing) {
    replicate(3, 4, 32);
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(copy(j).posX, 100 + 32 * j);
        EXPECT_EQ(copy(j).posY, 200);
    }
}

TEST_F(ReplicatorTest, CircleModeZeroQuartersAndTurnsCopies) {
    list(0).modifierCount = 1;
    list(0).modifiers[0] = {1, 2, 3, 4, 5, 34};
    replicate(0, 3, 64);
    // a = 90, 180, 270 degrees: x = px + S - S cos a, z = pz - S sin a, truncated.
    const int expectX[] = {164, 228, 164};
    const int expectZ[] = {236, 300, 364};
    const int expectP4[] = {-64, -128, -192};
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(copy(j).posX, expectX[j - 1]) << j;
        EXPECT_EQ(copy(j).posZ, expectZ[j - 1]) << j;
        EXPECT_EQ(list(j).modifierCount, 2);
        EXPECT_EQ(list(j).modifiers[0].type, 34);
        EXPECT_EQ(list(j).modifiers[1].type, 12);
        EXPECT_EQ(list(j).modifiers[1].p4, expectP4[j - 1]);
    }
}

TEST_F(ReplicatorTest, CirclePositionsThatAreWholeAtSinglePrecisionStayWhole) {
    // At single precision sin 30 and sin 180 leave whole positions whole (in double
    // they land a hair short and lose a unit), while 60 degrees rounds to an angle a
    // hair above it, whose cosine times 220 is 109.99999 (in double 110.00000000000003).
    const struct {
        uint8_t mode, copies;
        int16_t spacing, x, y, z;  // source
        int j;
        int16_t expectX, expectY, expectZ;
    } cases[] = {
        {0, 3, 100, 0, 0, 30, 2, 200, 0, 30},        // sin 180
        {0, 11, 220, -220, 0, 0, 1, -190, 0, -110},  // sin 30: the show's scene 9
        {0, 11, 220, -220, 0, 0, 2, -109, 0, -190},  // cos 60
        {1, 11, 220, -220, 0, 0, 1, -190, -110, 0},  //
        {2, 11, 220, 0, 0, -220, 1, 0, -110, -190},  //
        {8, 12, 220, 0, 0, 0, 1, -190, -110, 0},     // ring: a' = 30
        {8, 12, 220, 0, 0, 0, 2, -109, -190, 0},     // a' = 60
    };
    for (const auto& c : cases) {
        SetUp();
        scene.objectCount[1] = 13;
        source().posX = c.x;
        source().posY = c.y;
        source().posZ = c.z;
        replicate(c.mode, c.copies, c.spacing);
        EXPECT_EQ(copy(c.j).posX, c.expectX) << int(c.mode) << " " << c.j;
        EXPECT_EQ(copy(c.j).posY, c.expectY) << int(c.mode) << " " << c.j;
        EXPECT_EQ(copy(c.j).posZ, c.expectZ) << int(c.mode) << " " << c.j;
    }
}

TEST_F(ReplicatorTest, GrowHalvesSizeFromCopyToCopy) {
    replicate(7, 3, 128);
    EXPECT_EQ(copy(1).sizeA, 128);
    EXPECT_EQ(copy(2).sizeB, 64);
    EXPECT_EQ(copy(3).sizeC, 32);
}

TEST_F(ReplicatorTest, MirrorSwapsNormalModesAndAppendsMirror) {
    source().normalMode = 0;
    replicate(10, 1, 0);
    EXPECT_EQ(copy(1).normalMode, 2);
    EXPECT_EQ(list(1).modifierCount, 1);
    EXPECT_EQ(list(1).modifiers[0].type, 14);
}

TEST_F(ReplicatorTest, ScatterIsTheSameEveryPassAndFollowsTheGenerator) {
    replicate(13, 2, 256, 5);
    // srand(5); offsets (rand() - 16384) * 256 / 256 in x, y, z order.
    uint32_t state = 5;
    auto next = [&] {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    };
    const int x1 = 100 + next() - 16384, y1 = 200 + next() - 16384, z1 = 300 + next() - 16384;
    EXPECT_EQ(copy(1).posX, int16_t(x1));
    EXPECT_EQ(copy(1).posY, int16_t(y1));
    EXPECT_EQ(copy(1).posZ, int16_t(z1));
    const content::ObjectRecord first = copy(2);
    render::replicateObjects();
    EXPECT_EQ(copy(2).posX, first.posX);
    EXPECT_EQ(copy(2).posZ, first.posZ);
}

TEST_F(ReplicatorTest, CopiesNeverLeaveTheSceneTableOrAList) {
    // 200 copies from object 250: only objects 251..255 exist to receive them.
    scene.objectCount[1] = 255;
    scene.objects[1][250].posX = 9;
    scene.replicators[1][250] = {3, 200, 1, 0};
    render::replicateObjects();
    EXPECT_EQ(scene.objects[1][255].posX, 14);
    EXPECT_EQ(scene.objects[2][0].posX, 0);

    // An appending mode on a full list writes no entry past the 64th.
    content::resetSceneDatabase();
    scene.currentScene = 1;
    scene.objectCount[1] = 2;
    list(0).modifierCount = 64;
    list(0).modifiers[63].type = 7;
    replicate(0, 1, 64);
    EXPECT_EQ(list(1).modifierCount, 64);
    EXPECT_EQ(list(1).modifiers[63].type, 7);
    EXPECT_EQ(scene.modifierLists[1][2].modifierCount, 0);
}

TEST_F(ReplicatorTest, ChainRepeatsTheLastEntries) {
    list(0).modifierCount = 3;
    for (int k = 0; k < 3; ++k) list(0).modifiers[k] = {int16_t(k), 0, 0, 0, 0, uint8_t(40 + k)};
    replicate(9, 2, 2);
    // Copy 1: entries 0..2, then one repetition of entries 1..2.
    EXPECT_EQ(list(1).modifierCount, 5);
    EXPECT_EQ(list(1).modifiers[3].type, 41);
    EXPECT_EQ(list(1).modifiers[4].type, 42);
    // Copy 2: two repetitions, count = copy 1's count + 2.
    EXPECT_EQ(list(2).modifierCount, 7);
    EXPECT_EQ(list(2).modifiers[5].type, 41);
    EXPECT_EQ(list(2).modifiers[6].type, 42);
}

}  // namespace
