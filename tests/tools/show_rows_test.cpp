// The catalogue rows riziviz-datac lists for the intro build's players: every row the
// compiled show can reach, and no other.
#include "source/show_rows.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "mesh/modifier_types.h"
#include "mesh/shape_kinds.h"
#include "render/replicator.h"
#include "source/lexer.h"
#include "synth/song_fixture.h"
#include "synth/unit_table.h"
#include "texgen/generator.h"
#include "timeline/actions.h"

namespace {

// The rows of a catalogue named in `names` (separated by spaces).
template <class Info, size_t N>
platform::RowSet rowsNamed(const Info (&rows)[N], const std::string& names) {
    platform::RowSet set{0};
    // Splitting on white space means an empty string gives no words and so an empty set, which is
    // what a case expects of a catalogue it leaves at "".
    std::istringstream words(names);
    for (std::string word; words >> word;) {
        // The bit number is the row's index in the catalogue. Rows without a name are counted but
        // never matched, so a name found at index 3 sets bit 3, the value 8.
        size_t row = 0;
        while (row < N && !(rows[row].name && word == rows[row].name)) ++row;
        EXPECT_LT(row, N) << "no row named " << word;
        // EXPECT_LT reports an unknown name but does not leave the function, so this condition
        // keeps the not-found value N from becoming a bit.
        if (row < N) set.bits |= uint64_t(1) << row;
    }
    return set;
}

// One piece of source and the exact rows it should reach. A case sets just the fields it changes;
// a catalogue it leaves out is still compared, against the default.
struct Case {
    const char* what;
    const char* content;
    const char* instrument = synth_test::kTone;
    // The rows expected, by name.
    const char* operators = "";
    const char* modifiers = "";
    const char* kinds = "";
    const char* modes = "";
    const char* actions = "";
    // Each case compiles a song as well, so units are expected even where the content is the
    // subject. This default belongs to kTone: a case with another instrument has to give its own
    // units, as the last one does.
    const char* units = "envelope pan output accumulate";
};

// Names that occur twice in the source, such as invert in both textures or twistX in both scenes,
// are expected once, since a set holds one bit per row. mirrorY stands in two fields because it is
// a row of two catalogues.
const Case kCases[] = {
    {.what = "the operators of every texture",
     .content = "texture 32\n  checker 4 4\n  invert\nend\n"
                "texture 64\n  cloudNoise 1 2 3\n  invert\nend\n",
     .operators = "checker invert cloudNoise"},
    {.what = "the kinds of the objects of every scene and the types of their modifiers",
     .content = "scene\n  object ellipsoid\n    modifier twistX 0 0 0 0 0\n"
                "    modifier translate 0 0 0 0 0\nend\n"
                "scene\n  object torus\n    modifier twistX 0 0 0 0 0\nend\n",
     .modifiers = "twistX translate",
     .kinds = "ellipsoid torus"},
    {.what = "a replicator's mode and the modifier type it adds to its copies",
     .content = "scene\n  object ellipsoid\n    replicate circleZ copies 2 spacing 64 seed 0\n"
                "  object ellipsoid\n  object ellipsoid\n"
                "  object box\n    replicate mirrorY copies 1 spacing 0 seed 0\n  object box\n"
                "end\n",
     .modifiers = "rotateZ mirrorY",
     .kinds = "ellipsoid box",
     .modes = "circleZ mirrorY"},
    {.what = "a replicator whose copies get no modifier",
     .content = "scene\n  object plane\n    replicate rowX copies 1 spacing 64 seed 0\n"
                "  object plane\nend\n",
     .kinds = "plane",
     .modes = "rowX"},
    {.what = "the actions of every event",
     .content = "event 0:00.000\n  SetScn 0\n  SetCam 1\nend\n"
                "event 0:01.000\n  SldCam 0 1 over 0:01.000\n  SetScn 0\nend\n",
     .actions = "SetScn SetCam SldCam"},
    {.what = "the units of every block",
     .content = "",
     .instrument = "  envelope attack=0 decay=0 sustain=128 release=0 gain=64\n"
                   "  oscillator transpose=64 detune=64 phase=0 color=64 drive=64 gain=128 "
                   "wave=sine\n  filter cutoff=64 damping=64 mode=low\n"
                   "  output main=128 aux=0\n",
     .units = "envelope oscillator filter output accumulate"},
};

// Sets are compared as text so that a failure prints their bits: rows 1 and 3 read as "a".
std::string hex(platform::RowSet set) {
    std::ostringstream out;
    out << std::hex << set.bits;
    return out.str();
}

TEST(ShowRows, ListEveryRowTheCompiledShowReachesAndNoOther) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        try {
            // Through the compiled files, as riziviz-datac reads them.
            const tool::ContentSource content =
                tool::readContentBlob(tool::compileContent(c.content, "f.rzc"), "f.rzb");
            const tool::SongSource song = tool::decodeSong(
                tool::compileSong(synth_test::fixtureSong(c.instrument), "f.rzs"), "song");
            const platform::ShowRows rows = tool::showRows(content, song);
            // The expected sets are built inside the case's trace, so a misspelt row name is
            // reported together with the case it came from.
            const struct {
                const char* catalogue;
                platform::RowSet got, expected;
            } sets[] = {
                {"operators", rows.textureOperators, rowsNamed(texgen::kOperators, c.operators)},
                {"modifier types", rows.modifierTypes,
                 rowsNamed(mesh::kModifierTypes, c.modifiers)},
                {"object kinds", rows.shapeKinds, rowsNamed(mesh::kShapeKinds, c.kinds)},
                {"replicator modes", rows.replicatorModes,
                 rowsNamed(render::kReplicatorModes, c.modes)},
                {"actions", rows.actionTypes, rowsNamed(timeline::kActions, c.actions)},
                {"units", rows.synthUnits, rowsNamed(synth::kUnitTable, c.units)},
            };
            // Equality catches a surplus row as well as a missing one.
            for (const auto& set : sets)
                EXPECT_EQ(hex(set.got), hex(set.expected)) << set.catalogue;
        } catch (const tool::SourceError& e) {
            // Source that does not compile fails its own case and the loop goes on to the next.
            ADD_FAILURE() << e.what();
        }
    }
}

}  // namespace
