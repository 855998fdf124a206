// The content compiler: the starter content carries the shipped examples, dump
// then build gives the same bytes, and bad sources are rejected with file:line.
#include "source/content_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "content/content_blob.h"
#include "source/content_names.h"
#include "source/lexer.h"
#include "synth/unit_table.h"
#include "texgen/generator.h"
#include "tool_run.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stream iterators copy the file unchanged, line breaks included. If the file cannot be opened the
// result is an empty string, and the failure shows up in the tests that use it.
std::string starterSource() {
    std::ifstream in(RIZIVIZ_SOURCE_DIR "/data/show.rzc");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The returned pointer points into the bytes of `file` itself, so it is good only while that
// vector lives and is not resized. The check is an EXPECT because an ASSERT cannot be used in a
// function that returns a value.
const uint8_t* sectionOf(const Bytes& file, content::Section s, size_t& size) {
    content::ContentBlob blob;
    EXPECT_TRUE(content::openBlobFile(file.data(), file.size(), blob));
    size = blob.sections[s].size;
    return blob.sections[s].data;
}

// Reads a signed 16-bit word, low byte first. The index counts words, not bytes, and the bytes
// 0xFF 0xFF give -1.
int wordAt(const uint8_t* p, size_t index) {
    return int16_t(p[2 * index] | p[2 * index + 1] << 8);
}

// Pins the binary layout: each section of the compiled show is checked at fixed offsets, so a
// change in record size, field order or column order fails here even when dump and build still
// agree with each other.
TEST(ContentSource, StarterContentHoldsTheShippedExamples) {
    const Bytes blob = tool::compileContent(starterSource(), "show.rzc");
    size_t size = 0;

    // The third texture list, byte for byte.
    const uint8_t* lists = sectionOf(blob, content::kTextureListsSection, size);
    const std::string all(lists, lists + size);
    // The length is given because the bytes contain zeros, at which a plain literal would end: 7
    // bytes, the 7 letters and 5 more make 19. The escape before the letters stops at L, which is
    // not a hex digit.
    const std::string third("\x03\x00\x04\x0f\x02\x68\x12LOADING\x00\x25\x00\x00\x02", 19);
    EXPECT_NE(all.find(third), std::string::npos);

    // The first event: 0:00.000, 5 actions, type 0 param0 4, type 1 param0 3.
    const uint8_t* events = sectionOf(blob, content::kEventsSection, size);
    // An event has 5 bytes of time and action count, then actions of 11 bytes each: type, four
    // bytes of duration, six parameters. Room for 16 actions makes 5 + 16 x 11 = 181. The second
    // action therefore starts at 16, and an action's first parameter is 5 bytes into it.
    ASSERT_GE(size, 181u);
    EXPECT_EQ(Bytes(events, events + 5), (Bytes{0, 0, 0, 0, 5}));
    EXPECT_EQ(events[5], 0);
    EXPECT_EQ(events[5 + 5], 4);
    EXPECT_EQ(events[16], 1);
    EXPECT_EQ(events[16 + 5], 3);

    const uint8_t* cameras = sectionOf(blob, content::kCamerasSection, size);
    // The section holds all 254 camera slots of 8 words each, however many the source gives. The
    // materials below likewise fill 255 slots of 16 bytes.
    ASSERT_EQ(size, 254u * 16);
    const int camera0[] = {64, 0, 0, 0, 0, 0, 100, 0};
    for (int w = 0; w < 8; ++w) EXPECT_EQ(wordAt(cameras, w), camera0[w]) << w;
    EXPECT_EQ(sectionOf(blob, content::kMaterialsSection, size)[0], 63);
    EXPECT_EQ(size, 255u * 16);

    // Scene stream: 13 scenes, scene 0 with 4 objects; columns 7, 8, 17 and 18.
    const uint8_t* words = sectionOf(blob, content::kScenesSection, size);
    EXPECT_EQ(wordAt(words, 0), 13);
    EXPECT_EQ(wordAt(words, 1), 4);
    // The fields of a scene are stored column by column, one word per object. After the scene
    // count and the object count, column c, counted from 1, starts at word 2 + (c - 1) x 4. Column
    // 7 of object 3 is word 2 + 24 + 3 = 29.
    const auto column = [&](int c, int object) { return wordAt(words, 2 + (c - 1) * 4 + object); };
    const int expect7[] = {1, 1, 1, 0}, expect8[] = {0, 0, 0, 32};
    const int expect17[] = {128, 128, 128, 128}, expect18[] = {0, 0, 0, 150};
    for (int o = 0; o < 4; ++o) {
        EXPECT_EQ(column(7, o), expect7[o]);
        EXPECT_EQ(column(8, o), expect8[o]);
        EXPECT_EQ(column(17, o), expect17[o]);
        EXPECT_EQ(column(18, o), expect18[o]);
    }
    // The first modifier entry of the stream belongs to scene 1, object 1: find
    // the modifier block by walking the object block.
    size_t at = 1;
    int objectsBefore = 0;
    for (int s = 0; s < 13; ++s) {
        // A scene takes one count word and 23 columns of n words, so scene 0 with 4 objects takes
        // 1 + 92. After the last scene `at` stands on the first word of the modifier block.
        const int n = wordAt(words, at++);
        at += size_t(23 * n);
        if (s == 0) objectsBefore = n;
    }
    // An object without modifiers is a single count word of 0. The objects of scene 0 and object 0
    // of scene 1 come first, so 4 + 1 zeros are skipped before the list being looked for.
    for (int o = 0; o < objectsBefore + 1; ++o) EXPECT_EQ(wordAt(words, at++), 0) << o;
    EXPECT_GE(wordAt(words, at++), 1);
    // Each modifier is six words, its five parameters and then its type, here 34.
    const int first[] = {0, 0, -512, 0, 0, 34};
    for (int w : first) EXPECT_EQ(wordAt(words, at++), w);
}

// The blobs are compared, not the texts, since comments and spacing of the source are not kept in
// a blob.
TEST(ContentSource, DumpThenBuildGivesTheSameBytes) {
    const Bytes blob = tool::compileContent(starterSource(), "show.rzc");
    const std::string text = tool::writeContent(tool::decodeContent(blob, "show.rzb"));
    EXPECT_EQ(tool::compileContent(text, "dumped.rzc"), blob);
    // Fields in unusual forms survive too: an empty list stored with opcount 0, an
    // explicit textureListCount, extreme positions, nameless opcodes.
    const std::string odd =
        "textureListCount 3\n"
        "texture 32 opcount 0\nend\n"
        "texture 4096 kind 7\n  op 52 1 2 3 4 5 6 7\nend\n"
        "scene\n  object plane pos -32768 32767 0 size -1 0 255\n"
        "  replicate same\nend\n"
        "scene\nend\n"
        "event 255:255.65535\n  SetScn 0 over 0:00.001\nend\n";
    // The list count runs two above the number of textures built, so a count of 3 builds one of
    // the two given here. It cannot be worked out from the textures, and the dump has to write it.
    // The event time holds the largest values its two bytes and one 16-bit field can take.
    const Bytes oddBlob = tool::compileContent(odd, "odd.rzc");
    const std::string oddText = tool::writeContent(tool::decodeContent(oddBlob, "odd.rzb"));
    EXPECT_EQ(tool::compileContent(oddText, "odd2.rzc"), oddBlob);
}

// Decoding has to fail for a blob cut short as well as for a complete one holding a value that the
// source language has no word for.
TEST(ContentSource, DumpRefusesBlobsItCannotWriteBack) {
    Bytes blob = tool::compileContent("scene\n object box grid 1 1\nend\n", "a.rzc");
    EXPECT_THROW(tool::decodeContent(Bytes(blob.begin(), blob.begin() + 20), "cut"),
                 tool::SourceError);
    // Kind byte 24 has no shape and no name.
    size_t size = 0;
    // The cast is allowed because `blob` itself is not const, and sectionOf returns a pointer into
    // it.
    uint8_t* words = const_cast<uint8_t*>(sectionOf(blob, content::kScenesSection, size));
    // With a single object every column is one word, so the fourteenth column is word 2 + 13, byte
    // 30. Only the low byte is written.
    words[2 * (2 + 13)] = 24;
    EXPECT_THROW(tool::decodeContent(blob, "bad"), tool::SourceError);
}

// The message is compared as a prefix, so an entry may stop early: the one for three checker
// arguments leaves out the count found.
struct BadSource {
    const char* text;
    const char* message;  // expected error, "f.rzc:LINE: ..."
};

const BadSource kBadSources[] = {
    {"texture 48\nend\n", "f.rzc:1: texture size 48 is not a multiple of 32"},
    {"texture 8128\nend\n", "f.rzc:1: texture size 8128 is outside 32..8096"},
    {"texture 64\n  frobnicate 1\nend\n", "f.rzc:2: unknown operator 'frobnicate'"},
    {"texture 64\n  checker 1\nend\n", "f.rzc:2: checker takes 2 arguments, found 1"},
    {"texture 64\n  checker 1 2 3\nend\n", "f.rzc:2: checker takes 2 arguments"},
    {"texture 64\n  checker 1 256\nend\n", "f.rzc:2: cellHeight 256 is outside 0..255"},
    {"texture 64\n  op 10 1\nend\n", "f.rzc:2: op 10 takes 0 arguments"},
    {"texture 64\n  op 62\nend\n", "f.rzc:2: opcode 62 is outside 0..61"},
    {"texture 64\n  op 3 1 1\nend\n", "f.rzc:2: opcode 3 is written by its name 'checker'"},
    {"texture 64\n  text 1 2 3 \"abc\"\nend\n", "f.rzc:2: character 'a' is not in the font"},
    {"texture 64\n  text 1 2 3 \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\"\nend\n",
     "f.rzc:2: text of 36 characters; at most 35"},
    {"texture 64\n  text 1 2 3 \"AB\nend\n", "f.rzc:2: unterminated text"},
    {"texture 64\n  sceneCapture 64 0\nend\n", "f.rzc:2: sceneCapture of scene 64"},
    {"texture 64\n  combine 1 1000 1 1 0\nend\n", "f.rzc:2: layerB 1000 is outside 0..255"},
    {"texture 64\n  combine 1 2 1 1 6\nend\n", "f.rzc:2: combine mode 6; the modes are 0..5"},
    {"texture 64\n  cells 7 40 3 31\nend\n",
     "f.rzc:2: cells with points 31: fewer than four points (32 = 4 x 8)"},
    {"texture 64\n  hueRotate 3 64 64\nend\n", "f.rzc:2: hueRotate hue 3 reads wheel entry 252"},
    {"texture 64\n  hueRotate 85 64 64\nend\n", "f.rzc:2: hueRotate hue 85 reads wheel entry 255"},
    {"texture 64\n  hueRotate 173 64 64\nend\n",
     "f.rzc:2: hueRotate hue 173 reads wheel entry 252"},
    {"texture 64\n  twirl 128 128 0 9 3\nend\n", "f.rzc:2: twirl radius 3 is 0 pixels at 64 x 64"},
    {"texture 2048\n  combine 1 20 1 1 0\nend\n",
     "f.rzc:2: combine reads layer 20; at 2048 x 2048 the stack holds layers 0..14"},
    {"texture 2048\n  zoomBlur 1 1\nend\n",
     "f.rzc:2: zoomBlur at 2048 x 2048 needs 16777216 bytes"},
    {"texture 1024\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n"
     "  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n"
     "  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n"
     "  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n"
     "  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n"
     "  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n"
     "  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n  invert\n"
     "  invert\nend\n",
     "f.rzc:1: a 1024 x 1024 texture with 62 operators needs 64 layers; the stack holds 63"},
    {"texture 4704\n  invert\nend\n",
     "f.rzc:1: a 4704 x 4704 texture with 1 operators needs 3 layers; the stack holds 2"},
    {"texture 32 opcount 0\n  invert\nend\n",
     "f.rzc:1: opcount 0 is only for a texture without operators"},
    {"texture 32 target kind 2\nend\n", "f.rzc:1: give either 'target' or 'kind'"},
    {"texture 32 opcount 1\nend\n", "f.rzc:1: opcount 1 is outside 0..0"},
    {"textureListCount 4\ntexture 32\nend\n",
     "f.rzc:1: textureListCount 4 builds 2 textures but only 1 are given"},
    {"textureListCount 300\n", "f.rzc:1: textureListCount 300 builds 298 textures; there are 256"},
    {"texture 32\n", "f.rzc:1: block without 'end'"},
    {"end\n", "f.rzc:1: 'end' outside a block"},
    {"material 255 power 1\n", "f.rzc:1: material number 255 is outside 0..254"},
    {"material 3 diffuse 64 0 0\n", "f.rzc:1: colour 64 is outside 0..63"},
    {"material 3 power 1\n# two\nmaterial 3 power 2\n",
     "f.rzc:3: material 3 is given twice (first on line 1)"},
    {"material 3 stage1 0 11\n", "f.rzc:1: stage mode 11 is outside 0..10"},
    {"camera 254 zoom 64\n", "f.rzc:1: camera number 254 is outside 0..253"},
    {"camera 1 roll 40000\n", "f.rzc:1: roll 40000 is outside -32768..32767"},
    {"camera 1 zoom 64 zoom 32\n", "f.rzc:1: 'zoom' given twice"},
    {"scene\n  object teapot\nend\n", "f.rzc:2: unknown object kind 'teapot'"},
    {"scene\n  object plane pos 0 0 32768\nend\n",
     "f.rzc:2: position 32768 is outside -32768..32767"},
    {"scene\n  object plane blend glow\nend\n", "f.rzc:2: unknown blend mode 'glow'"},
    {"scene\n  object plane normal up\nend\n", "f.rzc:2: unknown normal mode 'up'"},
    {"scene\n  object plane link 3\nend\n", "f.rzc:2: link type 3 is outside 0..2"},
    {"scene\n  object plane parent 1\nend\n",
     "f.rzc:2: parent 1 is not an object of this scene (0..0)"},
    {"scene\n  object pass pos 64 0 0\nend\n",
     "f.rzc:2: a pass object's first position is its scene: 64 is not 0..63"},
    {"scene\n  object pass pos 1 -1 0\nend\n",
     "f.rzc:2: a pass object's second position is its camera: -1 is not 0..255"},
    {"scene\n  object box grid 100 100\nend\n",
     "f.rzc:2: grid 100 x 100 makes 360000 vertices; at most 327680"},
    {"scene\n  modifier translate\nend\n", "f.rzc:2: 'modifier' before the first object"},
    {"scene\n  object plane\n  modifier melt 1\nend\n", "f.rzc:3: unknown modifier type 'melt'"},
    {"scene\n  object plane\n  modifier bend 1 2 3 4 5 6\nend\n", "f.rzc:3: unexpected '6'"},
    {"scene\n  object plane\n  object plane\n  replicate rowX copies 255\nend\n",
     "f.rzc:4: 255 copies of object 1 run past object 255"},
    {"scene\n  object plane\n  replicate chain copies 8 spacing 9\nend\n",
     "f.rzc:3: the chained copies need 72 modifiers; a list holds 64"},
    {"scene\n  object plane\n  replicate rowX\n  replicate rowY\nend\n",
     "f.rzc:4: the object has a replicate line already"},
    {"event 0:00.000\n  SetScn 64\nend\n", "f.rzc:2: SetScn parameter 1 (scene) is 64, not 0..63"},
    {"event 0:00.000\n  SldObj 1 2 99 0\nend\n",
     "f.rzc:2: SldObj parameter 3 (targetScene) is 99, not 0..63"},
    {"event 0:00.000\n  GetSplCam 10 72 0\nend\n",
     "f.rzc:2: GetSplCam from camera 10 to 72 spans more than 61 cameras"},
    {"event 0:00.000\n  GetSplCam 250 5 0\nend\n",
     "f.rzc:2: GetSplCam from camera 250 to 5 spans more than 61 cameras"},
    {"event 0:00.000\n  SplineCam 0 0 0\nend\n", "f.rzc:2: SplineCam needs a duration"},
    {"event 0:00.000\n  SldMat 1 2 3\nend\n", "f.rzc:2: SldMat parameter 3 (reset) is 3, not 0..1"},
    {"event 0:00.000\n  Explode 1\nend\n", "f.rzc:2: unknown action 'Explode'"},
    {"event 0:00.000\n  SetCam 1 2 3 4 5 6 7\nend\n",
     "f.rzc:2: an action has at most 6 parameters"},
    {"event 0:00.5\nend\n", "f.rzc:1: expected event time as M:SS.mmm"},
    {"event 0:256.000\nend\n", "f.rzc:1: expected event time as M:SS.mmm"},
    {"event 0:00.000\n  SldCam 1 2 over 1:00\nend\n", "f.rzc:2: expected duration as M:SS.mmm"},
    {"frobnicate\n", "f.rzc:1: unknown statement 'frobnicate'"},
    {"42\n", "f.rzc:1: a line starts with a keyword, not '42'"},
    {"material 1 power 99999999999999999999\n", "f.rzc:1: bad number '99999999999999999999'"},
    {"# a comment\nmaterial\t1\x01\n", "f.rzc:2: unexpected character (code 1)"},
};

// Failures are recorded without stopping, so one run reports every entry that is accepted or
// worded differently.
TEST(ContentSource, BadSourcesAreRejectedWithFileAndLine) {
    for (const BadSource& bad : kBadSources) {
        try {
            tool::compileContent(bad.text, "f.rzc");
            ADD_FAILURE() << "accepted: " << bad.text << "\nexpected: " << bad.message;
        } catch (const tool::SourceError& e) {
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means the text begins with the expected message.
            EXPECT_EQ(std::string(e.what()).rfind(bad.message, 0), 0u)
                << "source: " << bad.text << "\nmessage: " << e.what();
        }
    }
}

// The edges of the rules the checker shares with the engine, and the largest
// textures the layer stack holds.
TEST(ContentSource, WhatTheEngineCanPlayCompiles) {
    // These are the neighbours of refused entries in the table above. A camera span is the
    // difference of the two numbers in either direction: 61 to 0 passes, 10 to 72 is one too many.
    // A texture of 4672 with one operator still gets its 3 layers; at 4704, the next multiple of
    // 32, only 2 fit. Hues 4 and 84 sit beside the refused 3 and 85.
    const char* sources[] = {
        "event 0:00.000\n  GetSplCam 13 10 0\nend\n",  // runs downward: 3 segments
        "event 0:00.000\n  GetSplCam 61 0 0\nend\n",
        "event 0:00.000\n  GetSplCam 194 255 0\nend\n",
        "texture 64\n  hueRotate 4 64 64\n  hueRotate 84 1 1\n  hueRotate 89 1 1\n"
        "  hueRotate 169 1 1\n  hueRotate 174 1 1\n  hueRotate 255 1 1\nend\n",
        "texture 8096\nend\n",
        "texture 4672\n  invert\nend\n",
        "texture 3264\n  cloudNoise 1 2 3\nend\n",
    };
    for (const char* text : sources) {
        try {
            const Bytes blob = tool::compileContent(text, "f.rzc");
            // Compiling is not enough: the result must also pass the blob reader and come back
            // from its own dump byte for byte.
            EXPECT_EQ(tool::compileContent(tool::writeContent(tool::readContentBlob(blob, "b")),
                                           "dump.rzc"),
                      blob);
        } catch (const tool::SourceError& e) {
            ADD_FAILURE() << text << e.what();
        }
    }
}

// A blob holding a value its source cannot spell is refused by the one step every
// reader of a blob goes through, with what is wrong.
TEST(ContentSource, BlobsWithValuesNoSourceCanSpellAreRefused) {
    // The smallest source with a texture, a material and an object, so that each byte changed
    // below exists. It is valid as it stands, so a refusal can only come from the one changed
    // byte.
    const Bytes good = tool::compileContent(
        "texture 32\nend\nmaterial 0 diffuse 1 1 1\nscene\n  object plane\nend\n", "a.rzc");
    struct Change {
        content::Section section;
        size_t at;
        uint8_t value;
        const char* message;
    };
    // Size codes 0 and 254 lie just outside 1..253, in line with sizes 32 to 8096 in steps of 32.
    // Colour 64, stage mode 11 and link type 3 are each one above the largest value allowed. With
    // one object the link, column 23, is word 2 + 22.
    const Change changes[] = {
        {content::kTextureListsSection, 2, 0, "b: texture 0 has size code 0"},
        {content::kTextureListsSection, 2, 254, "b: texture 0 has size code 254"},
        {content::kMaterialsSection, 1, 64, "b: material 0 colour 64 is above 63"},
        {content::kMaterialsSection, 12, 11, "b: material 0 stage 1 mode 11 is above 10"},
        // The scene words: scene count, object count, then 23 columns; link is last.
        {content::kScenesSection, 2 * (2 + 22), 3, "b: link type 3; the types are 0..2"},
    };
    for (const Change& c : changes) {
        Bytes blob = good;
        size_t size = 0;
        const uint8_t* section = sectionOf(blob, c.section, size);
        ASSERT_LT(c.at, size);
        // The section pointer is const, so it is turned into an offset and the byte is written
        // through the copy. The size check before it keeps the write inside the section.
        blob[size_t(section - blob.data()) + c.at] = c.value;
        try {
            tool::readContentBlob(blob, "b");
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const tool::SourceError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// content ops lists the words from the tables the compiler reads them from.
TEST(ContentSource, OpsListsEveryWordTheCompilerReads) {
    // The listing is taken from the tool run as a program and held against the tables linked into
    // this test, so a word missing from the printed list fails by name.
    const tool::Outcome r = tool::run(tool::kTool + " content ops");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> words;
    // Opcodes without a name are skipped, since a source writes those by number. The two spaces in
    // front and the one behind make the search match a whole word: a longer word that merely
    // starts with it does not count.
    for (const texgen::OperatorInfo& op : texgen::kOperators)
        if (op.name) words.push_back(std::string("  ") + op.name + " ");
    for (const tool::NameTable* table : {&tool::kObjectKinds, &tool::kModifierTypes,
                                         &tool::kReplicatorModes, &tool::kBlendModes,
                                         &tool::kNormalModes, &tool::kActionTypes})
        for (int i = 0; i < table->count; ++i)
            words.push_back(std::string("  ") + table->entries[i].name + " ");
    for (const std::string& w : words) EXPECT_NE(r.output.find(w), std::string::npos) << w;
}

// song --help lists every unit, and says which rest while their track is silent.
TEST(ContentSource, SongHelpListsEveryUnitAndWhichRestInSilentTracks) {
    const tool::Outcome r = tool::run(tool::kTool + " song --help");
    ASSERT_EQ(r.status, 0) << r.output;
    // Starts at 1, so entry 0 of the unit table is not expected in the help.
    for (int op = 1; op < synth::kUnitKinds; ++op) {
        const synth::UnitInfo& u = synth::kUnitTable[op];
        const std::string line = std::string("\n  ") + u.name + ": " + u.summary;
        // The text searched for begins with a line break, so `at` is the break before the unit's
        // line, and the next break is looked for from at + 1. The check that follows must stop the
        // test, because the substring below cannot be cut from a position that was not found.
        const size_t at = r.output.find(line);
        ASSERT_NE(at, std::string::npos) << u.name;
        const std::string rest =
            r.output.substr(at + line.size(), r.output.find('\n', at + 1) - at - line.size());
        // The remainder of the line is compared exactly, so a unit that runs in silence must have
        // nothing after its summary.
        EXPECT_EQ(rest, u.runsWhenSilent ? "" : "; rests in a silent track") << u.name;
    }
}

// Each source goes one item over its limit, and the expected line is where that item stands, which
// shows that the compiler stops there and not at the end of the block or file.
TEST(ContentSource, CountLimitsAreRejectedAtTheFirstItemTooMany) {
    std::string scenes;
    for (int s = 0; s < 65; ++s) scenes += "scene\nend\n";
    std::string objects = "scene\n";
    for (int o = 0; o < 256; ++o) objects += "  object plane\n";
    objects += "end\n";
    std::string modifiers = "scene\n  object plane\n";
    for (int m = 0; m < 65; ++m) modifiers += "  modifier bend\n";
    modifiers += "end\n";
    std::string actions = "event 0:00.000\n";
    for (int a = 0; a < 17; ++a) actions += "  SetCam 1\n";
    actions += "end\n";
    std::string events;
    for (int e = 0; e < 256; ++e) events += "event 0:00.000\nend\n";
    std::string textures;
    for (int t = 0; t < 257; ++t) textures += "texture 32\nend\n";
    const std::pair<std::string, std::string> cases[] = {
        {scenes, "f.rzc:129: more than 64 scenes"},
        {objects, "f.rzc:257: more than 255 objects in one scene"},
        {modifiers, "f.rzc:67: more than 64 modifiers on one object"},
        {actions, "f.rzc:18: more than 16 actions in one event"},
        {events, "f.rzc:511: more than 255 events"},
        {textures, "f.rzc:513: more than 256 textures"},
    };
    for (const auto& [text, message] : cases) {
        try {
            tool::compileContent(text, "f.rzc");
            ADD_FAILURE() << "accepted: " << message;
        } catch (const tool::SourceError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

}  // namespace
