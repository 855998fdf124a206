/*
 * Turns the engine's catalogues and two literal lists into tables of value and name pairs, and
 * searches them in both directions by linear scan. The vectors own the pairs taken from catalogues
 * and the NameTable objects only point into them, so the vectors have to be defined first and must
 * not change afterwards. valueOf takes text to numbers, nameOf takes numbers back to text.
 */
#include "source/content_names.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "mesh/modifier_types.h"
#include "mesh/shape_kinds.h"
#include "render/replicator.h"
#include "timeline/actions.h"

namespace tool {

namespace {

// The engine's catalogues give the names; the compiler keeps no copy of its own.
template <class Info, size_t N>
std::vector<NamedValue> fromCatalogue(const Info (&rows)[N]) {
    // The row index becomes the value, so reordering a catalogue changes the values its names get.
    // A row without a name is skipped but still uses up its number: names in rows 0 and 2 give
    // values 0 and 2.
    std::vector<NamedValue> out;
    for (size_t i = 0; i < N; ++i)
        if (rows[i].name) out.push_back({int(i), rows[i].name});
    return out;
}

const std::vector<NamedValue> kKinds = fromCatalogue(mesh::kShapeKinds);
const std::vector<NamedValue> kModifiers = fromCatalogue(mesh::kModifierTypes);
const std::vector<NamedValue> kReplicators = fromCatalogue(render::kReplicatorModes);
const std::vector<NamedValue> kActions = fromCatalogue(timeline::kActions);

const NamedValue kBlends[] = {
    {0, "opaque"}, {1, "add"}, {2, "revSubtract"}, {3, "subtract"},
    {4, "min"},    {5, "max"}, {6, "alphaTest"},
};

const NamedValue kNormals[] = {
    {0, "outside"},  {1, "unlit"},          {2, "inside"},
    {3, "twoSided"}, {4, "twoSidedInside"}, {5, "marker"},
};

}  // namespace

const NameTable kObjectKinds{"object kind", kKinds.data(), int(kKinds.size())};
const NameTable kModifierTypes{"modifier type", kModifiers.data(), int(kModifiers.size())};
const NameTable kReplicatorModes{"replicator mode", kReplicators.data(), int(kReplicators.size())};
const NameTable kBlendModes{"blend mode", kBlends, int(std::size(kBlends))};
const NameTable kNormalModes{"normal mode", kNormals, int(std::size(kNormals))};
const NameTable kActionTypes{"action", kActions.data(), int(kActions.size())};

int valueOf(const NameTable& table, const char* name) {
    for (int i = 0; i < table.count; ++i)
        if (std::strcmp(table.entries[i].name, name) == 0) return table.entries[i].value;
    return -1;
}

const char* nameOf(const NameTable& table, int value) {
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].value == value) return table.entries[i].name;
    return nullptr;
}

}  // namespace tool
