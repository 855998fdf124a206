// The content loader against hand-made blobs: stream layout, column rules, the
// fixed material and camera records, the event track and the texture lists.
#include "content/loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/scene_database.h"
#include "gfx/engine_device.h"
#include "texgen/generator.h"

namespace {

using content::scene;
using Bytes = std::vector<uint8_t>;

// Indexed by operator code, each entry is the number of argument bytes that follow that code in a
// texture list. Code 15 has 3 and code 37 has 3, while codes 42 and 43 have none; the list tests
// below lay out their bytes by these numbers.
const uint32_t kArgCounts[62] = {0, 4, 4, 2, 4, 2, 7, 3, 6, 2, 0, 7, 6, 7, 5, 3, 0, 6, 1, 2, 4,
                                 5, 4, 2, 2, 2, 0, 4, 4, 3, 5, 0, 0, 0, 0, 0, 6, 3, 4, 1, 5, 2,
                                 0, 0, 0, 0, 0, 0, 0, 3, 3, 4, 7, 7, 7, 7, 1, 1, 1, 0, 0, 0};

// Appends the low 16 bits, low byte first. Negative values go in as two's complement, so -512
// becomes 0x00 0xfe and 0xffff gives the same bytes as -1.
void putWord(Bytes& b, int w) {
    b.push_back(uint8_t(w));
    b.push_back(uint8_t(unsigned(w) >> 8));
}
// Low word first, so the whole value is little-endian: 0x0302 is stored as 02 03 00 00.
void putU32(Bytes& b, uint32_t v) {
    putWord(b, int(v & 0xffff));
    putWord(b, int(v >> 16));
}

// Each test appends bytes to the sections it cares about, calls load() and then reads the results
// from the global scene and texgen::gen. Those globals outlive a test, so SetUp has to bring them
// back to a known state.
class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content::resetSceneDatabase();
        texgen::reserveGeneratorMemory();
        // Slot pointers left by an earlier test would otherwise break the nullptr checks, or
        // satisfy the non-null ones without anything being built.
        std::memset(texgen::gen.textureSlots, 0, sizeof texgen::gen.textureSlots);
        device = gfx::createStateOnlyDevice();
        // The global only borrows the device; the fixture's unique_ptr owns it. TearDown runs
        // before the members are destroyed, so the global is cleared while the device still
        // exists.
        gfx::engineDevice = device.get();
        // What device setup leaves before the loader runs.
        for (auto& c : scene.cameras) c = content::kDefaultCamera;
        // A value that no test blob stores, so a record that still has it afterwards was not
        // touched by the loader.
        for (auto& m : scene.materials) m.Power = 255.0f;
        for (uint32_t c : kArgCounts) putU32(section[content::kOpArgCountSection], c);
        // Zero lists and zero events are the neutral default. A test that wants another count must
        // clear the section first, since appending would leave this zero in front.
        putU32(section[content::kTextureListCountSection], 0);
        putU32(section[content::kEventCountSection], 0);
    }
    void TearDown() override { gfx::engineDevice = nullptr; }

    // The blob holds only pointers and sizes into the section vectors. It is built anew on each
    // call because growing a vector may move its bytes, which also lets one test load several
    // times.
    void load() {
        content::ContentBlob blob;
        for (int s = 0; s < content::kSectionCount; ++s)
            blob.sections[s] = {section[s].data(), section[s].size()};
        content::useContent(blob);
        content::loadContent();
    }
    // One word stream holds the scene count, then the scenes, then the modifier lists, so the
    // modifiers start wherever the last scene ends.
    Bytes& words() { return section[content::kScenesSection]; }
    void setListCount(uint32_t n) {
        section[content::kTextureListCountSection].clear();
        putU32(section[content::kTextureListCountSection], n);
    }

    Bytes section[content::kSectionCount];
    std::unique_ptr<gfx::Device> device;
};

// 23 columns of one object, each word as given.
void putObjectColumns(Bytes& b, const int (&column)[23]) {
    for (int w : column) putWord(b, w);
}

TEST_F(LoaderTest, EmptyScenesTakeOneWordAndNothingFromTheOtherBlocks) {
    // Sizes and positions take two words each, a high part and a low part. sizeA is 1 x 256 + 0 =
    // 256. Position high parts are biased by 128: posX is (128 - 128) x 256 + 10 = 10 and posZ is
    // (127 - 128) x 256 + 0 = -256.
    const int object[23] = {1, 2,  3,   2,  32,  16, 1,   0, 0, 64, 0, 64,
                            7, 13, 128, 10, 128, 20, 127, 0, 1, 0,  2};
    putWord(words(), 3);  // scenes
    putWord(words(), 0);  // scene 0: empty
    putWord(words(), 1);  // scene 1: one object
    putObjectColumns(words(), object);
    putWord(words(), 0);  // scene 2: empty
    // Modifier block: only scene 1, object 0.
    putWord(words(), 1);
    // One modifier is six words: p0 to p4, then the type. The -512 in third place is therefore p2.
    for (int w : {0, 0, -512, 0, 0, 34}) putWord(words(), w);
    // Copies, mode, spacing and seed of a single record. Scene 1 must get it although scene 0
    // comes first, because empty scenes take no replicator records.
    for (int w : {3, 4, 32, -5}) putWord(section[content::kReplicatorsSection], w);
    // Shows that an empty scene writes its zero count and is not merely skipped.
    scene.objectCount[0] = 1;  // device setup's default object
    load();

    EXPECT_EQ(scene.objectCount[0], 0);
    EXPECT_EQ(scene.objectCount[1], 1);
    EXPECT_EQ(scene.objectCount[2], 0);
    const content::ObjectRecord& o = scene.objects[1][0];
    EXPECT_EQ(o.texRepeatU, 1);
    EXPECT_EQ(o.texRepeatV, 2);
    EXPECT_EQ(o.material, 3);
    EXPECT_EQ(o.normalMode, 2);
    EXPECT_EQ(o.columns, 32);
    EXPECT_EQ(o.rows, 16);
    EXPECT_EQ(o.sizeA, 256);
    EXPECT_EQ(o.sizeB, 64);
    EXPECT_EQ(o.sizeC, 64);
    EXPECT_EQ(o.texture, 7);
    EXPECT_EQ(o.kind, 13);
    EXPECT_EQ(o.posX, 10);
    EXPECT_EQ(o.posY, 20);
    EXPECT_EQ(o.posZ, -256);
    EXPECT_EQ(o.blendMode, 1);
    EXPECT_EQ(o.parent, 0);
    EXPECT_EQ(o.linkType, 2);
    const content::ModifierList& list = scene.modifierLists[1][0];
    ASSERT_EQ(list.modifierCount, 1);
    EXPECT_EQ(list.modifiers[0].p2, -512);
    EXPECT_EQ(list.modifiers[0].type, 34);
    const content::ObjectReplicator& r = scene.replicators[1][0];
    EXPECT_EQ(r.copies, 3);
    EXPECT_EQ(r.mode, 4);
    EXPECT_EQ(r.spacing, 32);
    EXPECT_EQ(r.seed, -5);
}

TEST_F(LoaderTest, ColumnRulesKeepLowBytesAndWrapAt16Bits) {
    // Two objects, so each column runs object 0 then object 1.
    struct Column {
        int column;  // 1-based
        int words[2];
    };
    const Column columns[] = {
        {1, {0x1234, 0xff01}},  // byte columns keep the low byte
        {7, {0x0102, 1}},       // sizeA high part: word x 256 mod 65536
        {8, {0xffff, 0}},       // low part added with wrap-around
        {15, {0, 128}},         // posX biased high part
        {16, {0, 0}},           // -32768 and 0
        {17, {0x1ff, 255}},     // posY: (511 - 128) x 256 mod 65536 = 32512; 127 x 256
        {18, {0, 300}},         // 32512 + 300 wraps to -32724
        {22, {0x0305, 1}},
    };
    // Columns not listed stay zero. For a position that is not neutral: a zero high part means
    // -128 x 256 = -32768.
    int grid[23][2] = {};
    for (const Column& c : columns) {
        grid[c.column - 1][0] = c.words[0];
        grid[c.column - 1][1] = c.words[1];
    }
    putWord(words(), 1);
    putWord(words(), 0x0302);  // object count: low byte 2
    // The stream is stored by column: both objects' word for column 1, then both for column 2, and
    // so on.
    for (auto& column : grid)
        for (int w : column) putWord(words(), w);
    // The modifier block still needs one count word per object, here two empty lists.
    putWord(words(), 0);
    putWord(words(), 0);
    load();

    ASSERT_EQ(scene.objectCount[0], 2);
    const content::ObjectRecord& a = scene.objects[0][0];
    const content::ObjectRecord& b = scene.objects[0][1];
    EXPECT_EQ(a.texRepeatU, 0x34);
    EXPECT_EQ(b.texRepeatU, 0x01);
    // 0x0102 x 256 is 0x10200, which wraps to 0x0200; adding 0xffff gives 0x101ff, which wraps to
    // 0x01ff.
    EXPECT_EQ(uint16_t(a.sizeA), 0x01ff);  // 0x0200 + 0xffff
    EXPECT_EQ(b.sizeA, 256);
    EXPECT_EQ(a.posX, -32768);
    EXPECT_EQ(b.posX, 0);
    EXPECT_EQ(a.posY, 32512);
    EXPECT_EQ(b.posY, -32724);
    EXPECT_EQ(a.parent, 5);
    EXPECT_EQ(b.parent, 1);
}

TEST_F(LoaderTest, SceneAndModifierCountsStayInsideTheTables) {
    // 70 scenes stored: only 64 fit. A list of 70 entries keeps 64, and the next
    // object's list is still read from the right word.
    putWord(words(), 70);
    putWord(words(), 2);
    int two[23][2] = {};
    for (auto& column : two)
        for (int w : column) putWord(words(), w);
    // With scene 0 this makes 64 scenes, although the count says 70. The loader must stop reading
    // scenes here, or it would take the modifier words that follow for object counts.
    for (int s = 1; s < 64; ++s) putWord(words(), 0);
    putWord(words(), 70);
    // p0 carries the entry's index, so the check on modifiers[63] shows that the first 64 entries
    // are kept. The six surplus ones, 36 words, must still be stepped over to reach the next list.
    for (int e = 0; e < 70; ++e)
        for (int w : {e, 0, 0, 0, 0, 19}) putWord(words(), w);
    putWord(words(), 1);
    for (int w : {9, 8, 7, 6, 5, 34}) putWord(words(), w);
    load();

    EXPECT_EQ(scene.modifierLists[0][0].modifierCount, 64);
    EXPECT_EQ(scene.modifierLists[0][0].modifiers[63].p0, 63);
    ASSERT_EQ(scene.modifierLists[0][1].modifierCount, 1);
    EXPECT_EQ(scene.modifierLists[0][1].modifiers[0].p0, 9);
    EXPECT_EQ(scene.modifierLists[0][1].modifiers[0].type, 34);
}

TEST_F(LoaderTest, NegativeSceneCountLoadsNoScene) {
    // Read as a signed word this is -1. Read as unsigned and cut to 64, it would make the
    // following 5 the object count of scene 0.
    putWord(words(), 0xffff);
    putWord(words(), 5);
    scene.objectCount[0] = 1;
    load();
    EXPECT_EQ(scene.objectCount[0], 1);
}

TEST_F(LoaderTest, MaterialsAndCamerasAreAlwaysOverwrittenExceptTheLastRecords) {
    for (auto& m : scene.materials) m.Diffuse.r = 0.75f;
    Bytes& materials = section[content::kMaterialsSection];
    // One 16-byte record: diffuse, specular and ambient as three bytes each in 64ths, then power,
    // height map, height scale, and a mode and slot for each of two stages. Diffuse 32, 16, 63
    // becomes 0.5, 0.25, 0.984375.
    for (int b : {32, 16, 63, 1, 2, 3, 4, 5, 6, 9, 3, 40, 10, 7, 4, 8})
        materials.push_back(uint8_t(b));
    Bytes& cameras = section[content::kCamerasSection];
    // Eight words: zoom in 64ths, target, eye, and roll in hundredths, so 64 gives zoom 1.0 and
    // 157 gives roll 1.57.
    for (int w : {64, -5, 0, 7, 0, 0, 100, 157}) putWord(cameras, w);
    // Loading must also return to scene 0, as the last check shows.
    scene.currentScene = 7;
    load();

    const gfx::D3DMATERIAL9& m0 = scene.materials[0];
    EXPECT_EQ(m0.Diffuse.r, 0.5f);
    EXPECT_EQ(m0.Diffuse.g, 0.25f);
    EXPECT_EQ(m0.Diffuse.b, 0.984375f);
    EXPECT_EQ(m0.Specular.r, 1 / 64.0f);
    EXPECT_EQ(m0.Ambient.b, 6 / 64.0f);
    EXPECT_EQ(m0.Power, 9.0f);
    EXPECT_EQ(scene.materialHeightMap[0], 3);
    EXPECT_EQ(scene.materialHeightScale[0], 40);
    EXPECT_EQ(scene.materialStage1[0].mode, 10);
    EXPECT_EQ(scene.materialStage1[0].slot, 7);
    EXPECT_EQ(scene.materialStage2[0].mode, 4);
    EXPECT_EQ(scene.materialStage2[0].slot, 8);
    // Records the blob does not hold are overwritten with zero, up to 254.
    EXPECT_EQ(scene.materials[1].Diffuse.r, 0.0f);
    EXPECT_EQ(scene.materials[254].Power, 0.0f);
    EXPECT_EQ(scene.materials[255].Power, 255.0f);
    EXPECT_EQ(scene.materials[255].Diffuse.r, 0.75f);

    const content::CameraRecord& c0 = scene.cameras[0];
    EXPECT_EQ(c0.zoom, 1.0);
    EXPECT_EQ(c0.targetX, -5.0);
    EXPECT_EQ(c0.targetZ, 7.0);
    EXPECT_EQ(c0.eyeZ, 100.0);
    // 1.57 rounded to single precision: the loader computes at float.
    EXPECT_EQ(c0.roll, double(1.57f));
    EXPECT_EQ(scene.currentCamera.eyeZ, 100.0);
    EXPECT_EQ(scene.currentCamera.roll, c0.roll);
    EXPECT_EQ(scene.cameras[253].eyeZ, 0.0);
    EXPECT_EQ(scene.cameras[253].zoom, 0.0);
    // Camera 254 still has the default that SetUp stored, whereas material 254 was overwritten:
    // the camera table stops one record earlier.
    EXPECT_EQ(scene.cameras[254].eyeZ, 100.0);
    EXPECT_EQ(scene.cameras[254].zoom, 1.0);
    EXPECT_EQ(scene.currentScene, 0);
}

TEST_F(LoaderTest, EventsTakeTheLowByteOfTheCountAndFixedSizeRecords) {
    section[content::kEventCountSection].clear();
    putU32(section[content::kEventCountSection], 0x0302);  // low byte: 2 events
    Bytes& ev = section[content::kEventsSection];
    const Bytes header0 = {1, 2, 0x34, 0x12, 5};
    const Bytes action0 = {4, 0, 3, 0xe8, 0x03, 9, 8, 7, 6, 5, 4};
    ev.insert(ev.end(), header0.begin(), header0.end());
    ev.insert(ev.end(), action0.begin(), action0.end());
    // A record is always 181 bytes: a 5-byte header and room for 16 actions of 11 bytes. The
    // padding puts the second header at its fixed offset, whatever the action count says.
    ev.resize(181, 0);
    const Bytes header1 = {0, 9, 0, 0, 200};  // more actions than an event holds
    ev.insert(ev.end(), header1.begin(), header1.end());
    ev.push_back(1);
    ev.resize(2 * 181, 0);
    load();

    ASSERT_EQ(scene.eventCount, 2);
    const content::EventRecord& e0 = scene.events[0];
    EXPECT_EQ(e0.minutes, 1);
    EXPECT_EQ(e0.seconds, 2);
    EXPECT_EQ(e0.milliseconds, 0x1234);
    EXPECT_EQ(e0.actionCount, 5);
    EXPECT_EQ(e0.actions[0].type, 4);
    EXPECT_EQ(e0.actions[0].durationSeconds, 3);
    EXPECT_EQ(e0.actions[0].durationMs, 1000);
    EXPECT_EQ(e0.actions[0].param0, 9);
    EXPECT_EQ(e0.actions[0].param5, 4);
    EXPECT_EQ(scene.events[1].seconds, 9);
    EXPECT_EQ(scene.events[1].actions[0].type, 1);
    // The stored 200 is cut to the 16 actions an event has room for.
    EXPECT_EQ(scene.events[1].actionCount, 16);
}

TEST_F(LoaderTest, TwoOrFewerTextureListsBuildNothingButSlot140) {
    // The number of lists built is the count minus two. For 0 and 1 that is below zero, and in
    // unsigned arithmetic it would wrap to a huge number.
    for (uint32_t count : {0u, 1u, 2u}) {
        // Each pass needs empty slots, or the render target from the previous pass would satisfy
        // the non-null check.
        std::memset(texgen::gen.textureSlots, 0, sizeof texgen::gen.textureSlots);
        section[content::kTextureListsSection] = {1, 0, 1};
        setListCount(count);
        load();
        EXPECT_EQ(texgen::gen.textureSlots[0], nullptr) << count;
        gfx::Texture* target = texgen::gen.textureSlots[texgen::kRenderTargetSlot];
        ASSERT_NE(target, nullptr) << count;
        EXPECT_TRUE(target->isRenderTarget());
        EXPECT_EQ(target->width(), 512u);
        EXPECT_EQ(texgen::gen.textureSize, 512);
        EXPECT_EQ(texgen::gen.currentSlot, 140);
    }
}

TEST_F(LoaderTest, TextureListsBuildCountMinusTwoSlotsInOrder) {
    // Three lists stored, count 4: two are built. The first has opCount 0 (no
    // operators, like 1); the third list is never read.
    section[content::kTextureListsSection] = {0, 0, 1, 1, 1, 2, 1, 0, 3};
    setListCount(4);
    load();
    ASSERT_NE(texgen::gen.textureSlots[0], nullptr);
    EXPECT_EQ(texgen::gen.textureSlots[0]->width(), 32u);
    EXPECT_FALSE(texgen::gen.textureSlots[0]->isRenderTarget());
    ASSERT_NE(texgen::gen.textureSlots[1], nullptr);
    EXPECT_EQ(texgen::gen.textureSlots[1]->width(), 64u);
    EXPECT_TRUE(texgen::gen.textureSlots[1]->isRenderTarget());
    EXPECT_EQ(texgen::gen.textureSlots[2], nullptr);
}

TEST_F(LoaderTest, TextOperatorsConsumeTheirTextAndTerminator) {
    // The third list of the shipped content, then a list whose header shows where
    // the stream stood; the first list has an empty text.
    const std::string loading = "LOADING";
    // Count 3 means two operators: code 15 with arguments 1, 2, 3 and an empty text that is just
    // its terminator, then code 42 without arguments.
    Bytes lists = {3, 0, 1, 15, 1, 2, 3, 0, 42};
    const Bytes shipped = {3, 0, 4, 0x0f, 0x02, 0x68, 0x12};
    lists.insert(lists.end(), shipped.begin(), shipped.end());
    lists.insert(lists.end(), loading.begin(), loading.end());
    // Terminator of the text, then operator 37 with arguments 0, 0, 2, then the header of the
    // third list. Were the terminator left unread, it would be taken for an operator code and
    // shift everything after it.
    for (int b : {0x00, 0x25, 0x00, 0x00, 0x02, 1, 0, 2}) lists.push_back(uint8_t(b));
    section[content::kTextureListsSection] = lists;
    // Five minus two builds all three lists.
    setListCount(5);
    load();
    ASSERT_NE(texgen::gen.textureSlots[1], nullptr);
    EXPECT_EQ(texgen::gen.textureSlots[1]->width(), 128u);
    EXPECT_STREQ(texgen::gen.op.opText, "LOADING");
    ASSERT_NE(texgen::gen.textureSlots[2], nullptr);
    EXPECT_EQ(texgen::gen.textureSlots[2]->width(), 64u);
    // The last operator that ran was the scroll of list 1.
    EXPECT_EQ(texgen::gen.op.opCode, 37);
    EXPECT_EQ(texgen::gen.op.opArgs[2], 2);
}

TEST_F(LoaderTest, ListsRunningPastTheirSectionStopThere) {
    // Four operators promised, one whole record stored, then a text without end.
    section[content::kTextureListsSection] = {5, 0, 1, 43, 15, 1, 2, 3, 'A', 'B'};
    setListCount(10);
    load();
    ASSERT_NE(texgen::gen.textureSlots[0], nullptr);
    // Operator 15 has its three arguments but its text never ends, so it is not run and 43 remains
    // the last operator.
    EXPECT_EQ(texgen::gen.op.opCode, 43);
    // The count would allow eight lists, but the bytes are used up after the first. The render
    // target in slot 140 is built all the same.
    EXPECT_EQ(texgen::gen.textureSlots[1], nullptr);
    EXPECT_NE(texgen::gen.textureSlots[140], nullptr);
}

}  // namespace
