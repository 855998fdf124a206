// The built-in show is the engine's largest integration test: its compiled blob
// must use every shape kind, modifier family, replicator family, blend mode,
// texture stage family, timeline action and texture operator, in scenes that the
// event track actually shows. The blob is read here straight from its sections,
// so the test sees what the player loads, not what the source says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "content/content_blob.h"
#include "content/show_data.h"
#include "texgen/generator.h"

namespace {

struct Object {
    int kind, material, texture, blend, posX, columns, rows;
    std::vector<std::vector<int>> modifiers;  // p0..p4, type
    int copies = 0, mode = 0;
};

struct Show {
    std::vector<std::vector<Object>> scenes;
    std::vector<std::vector<int>> textureOps;  // opcodes of each built list
    std::vector<int> textureKinds;
    std::vector<int> capturedScenes;          // first argument of every sceneCapture
    std::vector<int> stage1Mode, stage2Mode;  // per material 0..254
    struct Action {
        int type, params[6];
    };
    std::vector<int> eventMs;
    std::vector<Action> actions;
};

uint32_t u32(const content::ByteSpan& s, size_t at = 0) {
    return uint32_t(s.data[at]) | uint32_t(s.data[at + 1]) << 8 | uint32_t(s.data[at + 2]) << 16 |
           uint32_t(s.data[at + 3]) << 24;
}

// Reads the built-in blob section by section (layouts of the content format).
Show readBuiltInShow() {
    const content::ContentBlob blob = content::builtInContent();
    Show show;

    const content::ByteSpan& words = blob.sections[content::kScenesSection];
    size_t w = 0;
    const auto word = [&]() {
        EXPECT_LT(2 * w + 1, words.size);
        const int v = words.data[2 * w] | words.data[2 * w + 1] << 8;
        ++w;
        return v;
    };
    const int sceneCount = int16_t(word());
    show.scenes.resize(size_t(sceneCount));
    for (auto& scene : show.scenes) {
        const int n = word() & 0xFF;
        if (n == 0) continue;
        std::vector<std::vector<int>> column(23, std::vector<int>(size_t(n)));
        for (auto& c : column)
            for (int& v : c) v = word();
        scene.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            Object& o = scene[size_t(i)];
            o.material = column[2][size_t(i)] & 0xFF;
            o.columns = column[4][size_t(i)] & 0xFF;
            o.rows = column[5][size_t(i)] & 0xFF;
            o.texture = column[12][size_t(i)] & 0xFF;
            o.kind = column[13][size_t(i)] & 0xFF;
            o.posX =
                int16_t(uint16_t(((column[14][size_t(i)] - 128) * 256 + column[15][size_t(i)])));
            o.blend = column[20][size_t(i)] & 0xFF;
        }
    }
    for (auto& scene : show.scenes)
        for (Object& o : scene) {
            const int count = word() & 0xFF;
            for (int k = 0; k < count; ++k) {
                std::vector<int> entry;
                for (int p = 0; p < 5; ++p) entry.push_back(int16_t(word()));
                entry.push_back(word() & 0xFF);
                o.modifiers.push_back(entry);
            }
        }
    const content::ByteSpan& reps = blob.sections[content::kReplicatorsSection];
    size_t r = 0;
    for (auto& scene : show.scenes)
        for (Object& o : scene) {
            EXPECT_LE(8 * (r + 1), reps.size);
            o.copies = reps.data[8 * r];
            o.mode = reps.data[8 * r + 2];
            ++r;
        }

    const content::ByteSpan& lists = blob.sections[content::kTextureListsSection];
    const content::ByteSpan& argCounts = blob.sections[content::kOpArgCountSection];
    const int built = int(u32(blob.sections[content::kTextureListCountSection])) - 2;
    size_t at = 0;
    for (int list = 0; list < built; ++list) {
        const int opCount = lists.data[at];
        show.textureKinds.push_back(lists.data[at + 1]);
        at += 3;
        std::vector<int> ops;
        for (int k = 1; k < opCount; ++k) {
            const int op = lists.data[at++];
            ops.push_back(op);
            if (op == 9) show.capturedScenes.push_back(lists.data[at]);
            at += u32(argCounts, 4 * size_t(op));
            if (op == 15)
                while (lists.data[at++] != 0) {
                }
        }
        show.textureOps.push_back(ops);
        EXPECT_LE(at, lists.size);
    }

    const content::ByteSpan& materials = blob.sections[content::kMaterialsSection];
    for (int m = 0; m < 255; ++m) {
        show.stage1Mode.push_back(materials.data[16 * m + 12]);
        show.stage2Mode.push_back(materials.data[16 * m + 14]);
    }

    const content::ByteSpan& events = blob.sections[content::kEventsSection];
    const int eventCount = int(u32(blob.sections[content::kEventCountSection]) & 0xFF);
    for (int e = 0; e < eventCount; ++e) {
        const uint8_t* h = events.data + 181 * e;
        show.eventMs.push_back((h[0] * 60 + h[1]) * 1000 + h[2] + 256 * h[3]);
        for (int a = 0; a < h[4]; ++a) {
            const uint8_t* act = h + 5 + 11 * a;
            Show::Action action{act[0], {act[5], act[6], act[7], act[8], act[9], act[10]}};
            show.actions.push_back(action);
        }
    }
    return show;
}

// Scenes the audience sees: those the event track switches to, the scenes their
// pass objects draw, and the scenes photographed into textures.
std::set<int> shownScenes(const Show& show) {
    std::set<int> shown;
    for (const Show::Action& a : show.actions)
        if (a.type == 0) shown.insert(a.params[0]);
    for (int s : show.capturedScenes) shown.insert(s);
    bool grew = true;
    while (grew) {
        grew = false;
        for (int s : std::set<int>(shown))
            if (s < int(show.scenes.size()))
                for (const Object& o : show.scenes[size_t(s)])
                    if (o.kind == 20 && shown.insert(o.posX).second) grew = true;
    }
    return shown;
}

class ShowFeatures : public ::testing::Test {
  protected:
    void SetUp() override {
        show = readBuiltInShow();
        shown = shownScenes(show);
        for (int s : shown) {
            ASSERT_LT(s, int(show.scenes.size())) << "the event track shows scene " << s;
            for (const Object& o : show.scenes[size_t(s)]) objects.push_back(&o);
        }
    }
    Show show;
    std::set<int> shown;
    std::vector<const Object*> objects;  // every object of every shown scene
};

TEST_F(ShowFeatures, EveryObjectKindIsOnScreen) {
    // Kinds 29 and 30 have no shape of their own (each point starts from the one
    // built before, whatever object that was), so the show has no use for them.
    const struct {
        int kind;
        const char* name;
    } kinds[] = {
        {0, "ellipsoid"},
        {1, "tube"},
        {2, "closed tube"},
        {3, "capped tube"},
        {4, "plane"},
        {5, "height field"},
        {6, "displaced ellipsoid"},
        {7, "displaced tube"},
        {8, "box"},
        {9, "bulged box"},
        {10, "dented box"},
        {11, "screen quad"},
        {12, "depth clear"},
        {13, "torus"},
        {14, "displaced torus"},
        {15, "directional light"},
        {16, "point light"},
        {17, "path tube"},
        {18, "swept ring"},
        {19, "screen grab"},
        {20, "pass"},
        {21, "fog"},
        {22, "billboard"},
        {23, "dome"},
        {25, "filter setter"},
        {26, "shade setter"},
        {27, "marker"},
        {28, "eye mirror"},
        {31, "spline object"},
    };
    for (const auto& k : kinds) {
        bool found = false;
        for (const Object* o : objects) found = found || o->kind == k.kind;
        EXPECT_TRUE(found) << "no " << k.name << " (kind " << k.kind << ") in a shown scene";
    }
    // The special kinds do what they are for: a grab copies into a render target, a
    // pass draws a scene that has objects, a spline has a curve (4 points or more).
    for (const Object* o : objects) {
        if (o->kind == 19) {
            ASSERT_LT(o->texture, int(show.textureKinds.size()));
            EXPECT_EQ(show.textureKinds[size_t(o->texture)], 1) << "grab into a plain texture";
        }
        if (o->kind == 20) {
            ASSERT_LT(o->posX, int(show.scenes.size()));
            EXPECT_FALSE(show.scenes[size_t(o->posX)].empty()) << "pass of an empty scene";
        }
        if (o->kind == 31) {
            EXPECT_GE(o->modifiers.size(), 4u);
        }
    }
}

TEST_F(ShowFeatures, EveryModifierFamilyIsUsed) {
    const struct {
        const char* family;
        int first, last;
    } families[] = {
        {"point", 0, 38},
        {"selection", 39, 45},
        {"texture coordinate", 46, 56},
        {"wave", 58, 62},
    };
    for (const auto& f : families) {
        bool found = false;
        for (const Object* o : objects)
            for (const auto& m : o->modifiers)
                if (o->kind != 17 && o->kind != 18 && o->kind != 31)  // point lists
                    found = found || (m[5] >= f.first && m[5] <= f.last);
        EXPECT_TRUE(found) << "no " << f.family << " modifier";
    }
}

TEST_F(ShowFeatures, EveryReplicatorFamilyIsUsed) {
    const struct {
        const char* family;
        std::set<int> modes;
    } families[] = {
        {"circle", {0, 1, 2, 8}},  {"row", {3, 4, 5}},       {"growth", {7}},
        {"scatter", {13, 14, 15}}, {"mirror", {10, 11, 12}}, {"chain", {9}},
    };
    for (const auto& f : families) {
        bool found = false;
        for (const Object* o : objects) found = found || (o->copies > 0 && f.modes.count(o->mode));
        EXPECT_TRUE(found) << "no " << f.family << " replicator";
    }
}

TEST_F(ShowFeatures, EveryBlendModeAndTextureStageFamilyIsUsed) {
    for (int blend = 1; blend <= 6; ++blend) {
        bool found = false;
        for (const Object* o : objects) found = found || o->blend == blend;
        EXPECT_TRUE(found) << "no object with blend mode " << blend;
    }
    // Stage modes of the materials that drawn objects use: stage 2's mode counts only
    // when stage 1 is not bump mapping (which takes both stages).
    std::set<int> modes;
    for (const Object* o : objects) {
        if (o->material > 254) continue;
        const int m1 = show.stage1Mode[size_t(o->material)];
        modes.insert(m1);
        if (m1 < 10) modes.insert(show.stage2Mode[size_t(o->material)]);
    }
    const struct {
        const char* family;
        std::set<int> modes;
    } families[] = {
        {"reflection", {1, 2, 3}},
        {"sphere map", {4, 5, 6}},
        {"plain", {7, 8, 9}},
        {"bump", {10}},
    };
    for (const auto& f : families) {
        bool found = false;
        for (int m : modes) found = found || f.modes.count(m);
        EXPECT_TRUE(found) << "no material with a " << f.family << " stage";
    }
}

TEST_F(ShowFeatures, EveryActionTypeIsOnTheTrackAndOnTheSongGrid) {
    for (int type = 0; type <= 12; ++type) {
        bool found = false;
        for (const Show::Action& a : show.actions) found = found || a.type == type;
        EXPECT_TRUE(found) << "no action of type " << type;
    }
    // A row of the song lasts 1722 samples at 44.1 kHz: every event starts on a row,
    // to the millisecond, and the track is in time order within the show's 138 s.
    for (size_t e = 0; e < show.eventMs.size(); ++e) {
        const int ms = show.eventMs[e];
        const double row = std::round(ms * 44.1 / 1722.0);
        EXPECT_LE(std::fabs(row * 1722.0 / 44.1 - ms), 0.5) << "event " << e << " at " << ms;
        EXPECT_LT(ms, 138000);
        if (e > 0) {
            EXPECT_GE(ms, show.eventMs[e - 1]) << "event " << e;
        }
    }
}

TEST_F(ShowFeatures, EveryTextureOperatorIsUsed) {
    std::set<int> used;
    for (const auto& ops : show.textureOps) used.insert(ops.begin(), ops.end());
    for (int op = 0; op < texgen::kOpCodeCount; ++op)
        if (texgen::kOperators[op].name) {
            EXPECT_TRUE(used.count(op)) << "operator " << texgen::kOperators[op].name << " unused";
        }
    // A photographed scene exists and has something in it.
    for (int s : show.capturedScenes) {
        ASSERT_LT(s, int(show.scenes.size()));
        EXPECT_FALSE(show.scenes[size_t(s)].empty()) << "capture of empty scene " << s;
    }
}

}  // namespace
