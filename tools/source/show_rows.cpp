/*
 * Marks which catalogue rows a compiled content and song name, in one 64-bit set per catalogue,
 * and prints the sets as a C++ header. showRows only collects; showRowsHeader writes each set as a
 * hexadecimal mask below a comment with the row names. A bit number is the row's index in its
 * catalogue, so a written mask holds only while the catalogue keeps its order.
 */
#include "source/show_rows.h"

#include <cstdint>
#include <cstdio>

#include "mesh/modifier_types.h"
#include "mesh/shape_kinds.h"
#include "render/replicator.h"
#include "synth/unit_table.h"
#include "texgen/generator.h"
#include "timeline/actions.h"

namespace tool {

namespace {

// Rows outside 0..63 are ignored, since shifting a 64-bit value by such a count is undefined. Row
// 5 sets 0x20.
void add(platform::RowSet& set, int row) {
    if (row >= 0 && row < 64) set.bits |= uint64_t(1) << row;
}

// Comment lines "    // name name ..." of at most 90 columns; a row without a name by number.
template <class Info, size_t N>
std::string namesOf(const Info (&rows)[N], platform::RowSet set) {
    std::string text, line;
    for (size_t i = 0; i < N; ++i) {
        if (!set.has(int(i))) continue;
        const std::string name = rows[i].name ? rows[i].name : std::to_string(i);
        // The test for an empty line lets an overlong name have a line of its own instead of
        // writing a blank comment line before it.
        if (!line.empty() && line.size() + name.size() > 84) {
            text += "    //" + line + "\n";
            line.clear();
        }
        line += " " + name;
    }
    // Each flush above is followed by an append, so the line is empty here only if the set named
    // no row.
    return line.empty() ? "    // (none)\n" : text + "    //" + line + "\n";
}

// A row set holds rows 0..63: a catalogue that outgrew it would leave its later rows
// unlinked in every program.
template <class Info, size_t N>
constexpr bool fitsRowSet(const Info (&)[N]) {
    return N <= 64;
}
static_assert(fitsRowSet(texgen::kOperators) && fitsRowSet(mesh::kModifierTypes) &&
              fitsRowSet(mesh::kShapeKinds) && fitsRowSet(render::kReplicatorModes) &&
              fitsRowSet(timeline::kActions) && fitsRowSet(synth::kUnitTable));

std::string field(const char* name, platform::RowSet set, const std::string& names) {
    char bits[32];
    std::snprintf(bits, sizeof bits, "0x%016llx", static_cast<unsigned long long>(set.bits));
    return names + "    ." + name + " = {" + bits + "},\n";
}

}  // namespace

platform::ShowRows showRows(const ContentSource& content, const SongSource& song) {
    // All six sets start at zero because add only sets bits.
    platform::ShowRows rows{{0}, {0}, {0}, {0}, {0}, {0}};
    for (const SourceTexture& texture : content.textures)
        for (const SourceOperator& op : texture.ops) add(rows.textureOperators, op.opCode);
    for (const SourceScene& scene : content.scenes)
        for (const SourceObject& object : scene.objects) {
            add(rows.shapeKinds, object.kind);
            for (const SourceModifier& modifier : object.modifiers)
                add(rows.modifierTypes, modifier.type);
            // Without this, the mode of an object that has no copies would mark a replicator row
            // and its added modifier for nothing.
            if (object.copies == 0) continue;  // not replicated
            add(rows.replicatorModes, object.replicatorMode);
            // add bounds its row by 64 only, so the catalogue index needs a test of its own.
            if (object.replicatorMode < render::kReplicatorModeCount)
                add(rows.modifierTypes,
                    render::kReplicatorModes[object.replicatorMode].addedModifier);
        }
    for (const SourceEvent& event : content.events)
        for (const SourceAction& action : event.actions) add(rows.actionTypes, action.type);
    for (const SourceBlock& block : song.blocks)
        for (const SourceUnit& unit : block.units) add(rows.synthUnits, unit.opcode);
    return rows;
}

// The fields are designated initializers, which must follow the member order of ShowRows. The
// header text includes nothing, so ShowRows must be declared before it is included.
std::string showRowsHeader(const platform::ShowRows& rows) {
    return "// The catalogue rows the built-in show uses, written by riziviz-datac rows from\n"
           "// the compiled content and song (rebuilt with them).\n"
           "#pragma once\n\n"
           "namespace platform {\n\n"
           "constexpr ShowRows kShowRows{\n" +
           field("textureOperators", rows.textureOperators,
                 namesOf(texgen::kOperators, rows.textureOperators)) +
           field("modifierTypes", rows.modifierTypes,
                 namesOf(mesh::kModifierTypes, rows.modifierTypes)) +
           field("shapeKinds", rows.shapeKinds, namesOf(mesh::kShapeKinds, rows.shapeKinds)) +
           field("replicatorModes", rows.replicatorModes,
                 namesOf(render::kReplicatorModes, rows.replicatorModes)) +
           field("actionTypes", rows.actionTypes, namesOf(timeline::kActions, rows.actionTypes)) +
           field("synthUnits", rows.synthUnits, namesOf(synth::kUnitTable, rows.synthUnits)) +
           "};\n\n"
           "}  // namespace platform\n";
}

}  // namespace tool
