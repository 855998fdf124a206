// The build procedure: slot creation by kind, copy-forward between layers, the first
// operator seeing old memory, uploads, and slot 140.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/engine_device.h"
#include "texgen/generator.h"

namespace {

const uint32_t kArgCounts[62] = {0, 4, 4, 2, 4, 2, 7, 3, 6, 2, 0, 7, 6, 7, 5, 3, 0, 6, 1, 2, 4,
                                 5, 4, 2, 2, 2, 0, 4, 4, 3, 5, 0, 0, 0, 0, 0, 6, 3, 4, 1, 5, 2,
                                 0, 0, 0, 0, 0, 0, 0, 3, 3, 4, 7, 7, 7, 7, 1, 1, 1, 0, 0, 0};

class BuildTest : public ::testing::Test {
  protected:
    void SetUp() override {
        texgen::reserveGeneratorMemory();
        device = gfx::createStateOnlyDevice();
        gfx::engineDevice = device.get();
        std::memset(texgen::gen.textureSlots, 0, sizeof texgen::gen.textureSlots);
    }
    void TearDown() override { gfx::engineDevice = nullptr; }

    void build(int slot, int kind, int sizeCode, std::vector<uint8_t> ops, int opCount) {
        const uint8_t* cursor = ops.data();
        texgen::buildTexture(slot, kind, sizeCode, opCount, cursor, kArgCounts);
        consumed = size_t(cursor - ops.data());
    }

    std::unique_ptr<gfx::Device> device;
    size_t consumed = 0;
};

TEST_F(BuildTest, NoOperatorsUploadsAClearedLayer) {
    std::memset(texgen::layer(0), 0x77, 32 * 32 * 4);
    build(3, 0, 1, {}, 1);
    gfx::Texture* t = texgen::gen.textureSlots[3];
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 32u);
    for (int i = 0; i < 32 * 32 * 4; ++i) ASSERT_EQ(t->pixels()[i], 0) << i;
}

TEST_F(BuildTest, FirstOperatorSeesOldMemoryAndLaterOnesACopy) {
    // Layer 1 holds leftovers; operator 47 (no effect) keeps them and they are
    // copied forward into layer 2, where clearColour keeps their alpha.
    texgen::gen.textureSize = 32;
    uint8_t* l1 = texgen::layer(1);
    for (int i = 0; i < 32 * 32; ++i) {
        l1[4 * i + 0] = 10;
        l1[4 * i + 3] = 200;
    }
    build(4, 0, 1, {47, 43}, 3);
    EXPECT_EQ(consumed, 2u);
    const uint8_t* px = texgen::gen.textureSlots[4]->pixels();
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[3], 200);
    // The copy after the last operator went into layer 3.
    EXPECT_EQ(texgen::layer(3)[3], 200);
}

TEST_F(BuildTest, KindsCreateAndUploadAsDescribed) {
    build(5, 1, 2, {42}, 2);
    ASSERT_NE(texgen::gen.textureSlots[5], nullptr);
    EXPECT_TRUE(texgen::gen.textureSlots[5]->isRenderTarget());
    EXPECT_EQ(texgen::gen.textureSlots[5]->width(), 64u);

    gfx::Texture* before = texgen::gen.textureSlots[6];
    build(6, 2, 1, {42}, 2);
    EXPECT_EQ(texgen::gen.textureSlots[6], before);
    EXPECT_EQ(texgen::gen.currentSlot, 6);
}

TEST_F(BuildTest, ArgumentsAndTextAreConsumedAndOlderArgumentsKept) {
    texgen::gen.op.opArgs[5] = 99;
    // Unknown opcode 10 takes no bytes; 52 takes seven; 15 takes three and a text.
    build(7, 0, 1, {10, 52, 1, 2, 3, 4, 5, 6, 7, 15, 8, 9, 10, 'H', 'I', 0, 15, 1, 2, 3, 0}, 5);
    EXPECT_EQ(consumed, 21u);
    EXPECT_EQ(texgen::gen.op.opArgs[0], 1);
    EXPECT_EQ(texgen::gen.op.opArgs[5], 6);
    EXPECT_STREQ(texgen::gen.op.opText, "");
}

TEST_F(BuildTest, LongTextIsCutAt35Characters) {
    std::vector<uint8_t> ops = {15, 0, 0, 0};
    for (int i = 0; i < 50; ++i) ops.push_back('A');
    ops.push_back(0);
    build(8, 0, 1, ops, 2);
    EXPECT_EQ(consumed, ops.size());
    EXPECT_EQ(std::strlen(texgen::gen.op.opText), 35u);
}

TEST_F(BuildTest, FinishMakesSlot140A512RenderTarget) {
    build(140, 0, 1, {}, 1);
    texgen::finishTextures();
    EXPECT_EQ(texgen::gen.textureSize, 512);
    EXPECT_EQ(texgen::gen.currentSlot, 140);
    EXPECT_TRUE(texgen::gen.textureSlots[140]->isRenderTarget());
    EXPECT_EQ(texgen::gen.textureSlots[140]->width(), 512u);
}

TEST_F(BuildTest, LayersBeyondTheStackAreNotRun) {
    // At N = 1024 the stack holds 63 layers: a 100-operator list runs only those
    // whose layer and copy fit, and still consumes every record.
    std::vector<uint8_t> ops(99, 42);
    build(9, 0, 32, ops, 100);
    EXPECT_EQ(consumed, 99u);
}

}  // namespace
