// ContentSource -> text, in the form the parser reads back to the same model.
#include <cstdio>

#include "source/content_names.h"
#include "source/content_source.h"
#include "texgen/generator.h"

namespace tool {

namespace {

// The result is cut at 127 characters, so long lines are built from several pieces. Operator text
// is appended directly because its length is not bounded here.
std::string format(const char* fmt, auto... values) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, fmt, values...);
    return buffer;
}

// The widths are minimums: 1, 5 and 70 give 1:05.070, and 255 seconds keep all three digits. Three
// millisecond digits are the fewest parseTime accepts.
std::string timeText(const SourceTime& t) {
    return format("%d:%02d.%03d", t.minutes, t.seconds, t.milliseconds);
}

bool any(const auto& values) {
    for (auto v : values)
        if (v) return true;
    return false;
}

void writeTexture(const SourceTexture& t, int slot, std::string& out) {
    out += format("texture %d", t.size);
    if (t.kind == 1)
        out += " target";
    else if (t.kind)
        out += format(" kind %d", t.kind);
    if (t.opCountZero) out += " opcount 0";
    out += format("  # slot %d\n", slot);
    for (const SourceOperator& op : t.ops) {
        // The op form is used only for a code without a name, because parseOperator refuses it for
        // one that has a name.
        const char* name = texgen::kOperators[op.opCode].name;
        out += name ? format("    %s", name) : format("    op %d", op.opCode);
        for (int a : op.args) out += format(" %d", a);
        if (op.opCode == 15) out += " \"" + op.text + "\"";
        out += "\n";
    }
    out += "end\n\n";
}

// Leaves out zero fields, since parseObject starts from zeros. A pair or triple is written whole
// if any part is set, because the parser reads a fixed count: columns 0 and rows 5 give grid 0 5.
// Kind, blend and normal must be values their tables hold, as nameOf returns null for others.
void writeObject(const SourceObject& o, int index, std::string& out) {
    out += format("    object %s", nameOf(kObjectKinds, o.kind));
    if (any(o.pos)) out += format(" pos %d %d %d", o.pos[0], o.pos[1], o.pos[2]);
    if (any(o.size)) out += format(" size %d %d %d", o.size[0], o.size[1], o.size[2]);
    if (o.columns || o.rows) out += format(" grid %d %d", o.columns, o.rows);
    if (o.repeatU || o.repeatV) out += format(" repeat %d %d", o.repeatU, o.repeatV);
    if (o.material) out += format(" material %d", o.material);
    if (o.texture) out += format(" texture %d", o.texture);
    if (o.blend) out += format(" blend %s", nameOf(kBlendModes, o.blend));
    if (o.normal) out += format(" normal %s", nameOf(kNormalModes, o.normal));
    if (o.parent) out += format(" parent %d", o.parent);
    if (o.link) out += format(" link %d", o.link);
    out += format("  # %d\n", index);
    for (const SourceModifier& m : o.modifiers)
        out += format("        modifier %s %d %d %d %d %d\n", nameOf(kModifierTypes, m.type),
                      m.p[0], m.p[1], m.p[2], m.p[3], m.p[4]);
    // Tests the line and not the mode, because mode 0 with zero fields would look the same as no
    // replicator.
    if (o.replicatorLine)
        out += format("        replicate %s copies %d spacing %d seed %d\n",
                      nameOf(kReplicatorModes, o.replicatorMode), o.copies, o.spacing, o.seed);
}

}  // namespace

// Textures and scenes are identified by position alone, so they are written in stored order with
// their numbers only in comments. Materials and cameras write their own index.
std::string writeContent(const ContentSource& s) {
    std::string out = "# Content source, written by riziviz-tool content dump.\n\n";
    if (s.textureListCountLine) out += format("textureListCount %lld\n\n", s.textureListCount);
    for (size_t i = 0; i < s.textures.size(); ++i) writeTexture(s.textures[i], int(i), out);
    for (const SourceMaterial& m : s.materials) {
        const uint8_t* b = m.bytes;
        out += format("material %d diffuse %d %d %d specular %d %d %d ambient %d %d %d power %d",
                      m.index, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]);
        if (b[10] || b[11]) out += format(" heightmap %d %d", b[10], b[11]);
        // Slot before mode, the reverse of the byte order, to match what parseMaterial reads.
        if (b[12] || b[13]) out += format(" stage1 %d %d", b[13], b[12]);
        if (b[14] || b[15]) out += format(" stage2 %d %d", b[15], b[14]);
        out += "\n";
    }
    if (!s.materials.empty()) out += "\n";
    for (const SourceCamera& c : s.cameras) {
        const int16_t* w = c.words;
        out += format("camera %d zoom %d target %d %d %d eye %d %d %d roll %d\n", c.index, w[0],
                      w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
    }
    if (!s.cameras.empty()) out += "\n";
    for (size_t i = 0; i < s.scenes.size(); ++i) {
        out += format("scene  # %d\n", int(i));
        for (size_t o = 0; o < s.scenes[i].objects.size(); ++o)
            writeObject(s.scenes[i].objects[o], int(o), out);
        out += "end\n\n";
    }
    for (const SourceEvent& e : s.events) {
        out += "event " + timeText(e.time) + "\n";
        for (const SourceAction& a : e.actions) {
            out += format("    %s", nameOf(kActionTypes, a.type));
            // Trailing zeros are dropped because parseAction leaves missing parameters at zero;
            // inner ones must stay to hold the positions. Params 4 0 9 0 0 0 end with last = 3 and
            // are written as 4 0 9.
            int last = 6;
            while (last > 0 && !a.params[last - 1]) --last;
            for (int k = 0; k < last; ++k) out += format(" %d", a.params[k]);
            // A zero duration and a missing one are the same in the model, so it is not written.
            if (a.duration.minutes || a.duration.seconds || a.duration.milliseconds)
                out += " over " + timeText(a.duration);
            out += "\n";
        }
        out += "end\n\n";
    }
    return out;
}

}  // namespace tool
