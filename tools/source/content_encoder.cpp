// ContentSource <-> blob file. The encoder writes every field in one form (byte
// columns as bytes, sizes as high byte and low byte, positions with the high
// byte biased by 128); the decoder reads a blob back and accepts it only when
// encoding what it read gives the same bytes.
#include <algorithm>

#include "content/content_blob.h"
#include "content/loader.h"
#include "content/scene_database.h"
#include "source/content_names.h"
#include "source/content_source.h"
#include "source/lexer.h"
#include "texgen/generator.h"

namespace tool {

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first: 0x01020304 is stored as 04 03 02 01.
void putU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// Stores the low 16 bits, low byte first, and drops the rest: -2 becomes FE FF.
void putWord(Bytes& out, int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(unsigned(v) >> 8));
}

// The first byte is the operator count plus one, so three operators store 4; 0 appears when the
// source asked for it. The arguments have no length of their own: a reader must know each opcode's
// argument count.
void encodeTexture(const SourceTexture& t, Bytes& out) {
    out.push_back(uint8_t(t.opCountZero ? 0 : t.ops.size() + 1));
    out.push_back(uint8_t(t.kind));
    // Sizes are stored in units of 32 pixels, 256 as 8; a remainder would be lost.
    out.push_back(uint8_t(t.size / 32));
    for (const SourceOperator& op : t.ops) {
        out.push_back(uint8_t(op.opCode));
        for (int a : op.args) out.push_back(uint8_t(a));
        // The text runs up to a zero byte, so it cannot contain one itself.
        if (op.opCode == 15) {
            out.insert(out.end(), op.text.begin(), op.text.end());
            out.push_back(0);
        }
    }
}

// Four bytes: 1 minute, 2 seconds and 500 milliseconds become 01 02 F4 01. takeTime reads them
// back in this order.
void putTime(Bytes& out, const SourceTime& t) {
    out.push_back(uint8_t(t.minutes));
    out.push_back(uint8_t(t.seconds));
    putWord(out, t.milliseconds);
}

// Event records have a fixed length: unused action slots are filled with a default action, and the
// count byte tells how many slots are real.
void encodeEvent(const SourceEvent& e, Bytes& out) {
    putTime(out, e.time);
    out.push_back(uint8_t(e.actions.size()));
    for (int k = 0; k < content::kActionsPerEvent; ++k) {
        const SourceAction a = k < int(e.actions.size()) ? e.actions[k] : SourceAction{};
        out.push_back(uint8_t(a.type));
        putTime(out, a.duration);
        for (int p : a.params) out.push_back(uint8_t(p));
    }
}

// Object columns 1..23 of one object, as the encoder writes them.
int columnWord(const SourceObject& o, int column) {
    // A signed value is split into two byte columns. A size of -2 is 0xFFFE: 255 and 254.
    // Positions add 32768 before the high byte is taken, so -300 gives 126 and 212, which decodes
    // as (126 - 128) * 256 + 212 = -300.
    const auto high = [](int v) { return int(uint16_t(int16_t(v)) >> 8); };
    const auto low = [](int v) { return int(uint16_t(int16_t(v)) & 255); };
    const auto biasedHigh = [](int v) { return int(uint16_t(int16_t(v) + 32768) >> 8); };
    switch (column) {
        case 1:
            return o.repeatU;
        case 2:
            return o.repeatV;
        case 3:
            return o.material;
        case 4:
            return o.normal;
        case 5:
            return o.columns;
        case 6:
            return o.rows;
        case 7:
            return high(o.size[0]);
        case 8:
            return low(o.size[0]);
        case 9:
            return high(o.size[1]);
        case 10:
            return low(o.size[1]);
        case 11:
            return high(o.size[2]);
        case 12:
            return low(o.size[2]);
        case 13:
            return o.texture;
        case 14:
            return o.kind;
        case 15:
            return biasedHigh(o.pos[0]);
        case 16:
            return low(o.pos[0]);
        case 17:
            return biasedHigh(o.pos[1]);
        case 18:
            return low(o.pos[1]);
        case 19:
            return biasedHigh(o.pos[2]);
        case 20:
            return low(o.pos[2]);
        case 21:
            return o.blend;
        case 22:
            return o.parent;
        // Column 23; the caller loops over the object columns from 1.
        default:
            return o.link;
    }
}

struct Sections {
    Bytes bytes[content::kSectionCount];
};

// Builds the sections in memory without checking any limit. encodeContent packs the result into a
// file, and decodeContent compares it with the blob it has just read, so a change of layout here
// needs the matching change in the decoder.
Sections encodeSections(const ContentSource& s) {
    Sections out;
    for (const SourceTexture& t : s.textures)
        encodeTexture(t, out.bytes[content::kTextureListsSection]);
    // Ten textures without a stated count are written as 12.
    putU32(out.bytes[content::kTextureListCountSection],
           uint32_t(s.textureListCountLine ? s.textureListCount : s.textures.size() + 2));
    // The argument counts come from the engine's table, not from the source; the decoder refuses a
    // blob whose counts differ.
    for (const texgen::OperatorInfo& op : texgen::kOperators)
        putU32(out.bytes[content::kOpArgCountSection], uint32_t(op.argCount));
    putU32(out.bytes[content::kEventCountSection], uint32_t(s.events.size()));
    for (const SourceEvent& e : s.events) encodeEvent(e, out.bytes[content::kEventsSection]);

    Bytes& materials = out.bytes[content::kMaterialsSection];
    // The section has its full size from the start, and materials that are not given stay zero.
    // The copy below goes straight to index * 16, so the index must be within the table.
    materials.assign(content::kMaterialRecords * content::kMaterialRecordBytes, 0);
    for (const SourceMaterial& m : s.materials)
        std::copy(m.bytes, m.bytes + 16, materials.begin() + m.index * 16);
    Bytes& cameras = out.bytes[content::kCamerasSection];
    // Laid out like the materials: eight words of two bytes make 16 bytes per camera, so camera 3
    // starts at byte 48.
    cameras.assign(content::kCameraRecords * content::kCameraRecordWords * 2, 0);
    for (const SourceCamera& c : s.cameras)
        for (int w = 0; w < 8; ++w) {
            cameras[c.index * 16 + 2 * w] = uint8_t(c.words[w]);
            cameras[c.index * 16 + 2 * w + 1] = uint8_t(uint16_t(c.words[w]) >> 8);
        }

    Bytes& words = out.bytes[content::kScenesSection];
    // The scenes section starts with the number of scenes, then has for each one its object count
    // and its columns.
    putWord(words, int(s.scenes.size()));
    for (const SourceScene& sc : s.scenes) {
        putWord(words, int(sc.objects.size()));
        if (sc.objects.empty()) continue;
        // Column by column, not object by object: the first column of each object in the scene,
        // then the second, and so on. Byte values take a whole word here as well.
        for (int column = 1; column <= content::kObjectColumns; ++column)
            for (const SourceObject& o : sc.objects) putWord(words, columnWord(o, column));
    }
    // The modifiers follow in the scenes section after the columns of the last scene, while the
    // replicators go to a section of their own. Both are written in the same object order, which
    // is what ties them back to their objects.
    Bytes& replicators = out.bytes[content::kReplicatorsSection];
    for (const SourceScene& sc : s.scenes)
        for (const SourceObject& o : sc.objects) {
            putWord(words, int(o.modifiers.size()));
            for (const SourceModifier& m : o.modifiers) {
                // The parameters come before the type, and the decoder reads them in that order.
                for (int p : m.p) putWord(words, p);
                putWord(words, m.type);
            }
            putWord(replicators, o.copies);
            putWord(replicators, o.replicatorMode);
            putWord(replicators, o.spacing);
            putWord(replicators, o.seed);
        }
    return out;
}

// Reads one section; running out of bytes is an error naming the section.
struct Cursor {
    // The span and the file name are held by reference, so both must outlive the cursor.
    const content::ByteSpan& span;
    const char* section;
    const std::string& file;
    size_t at = 0;

    bool more() const { return at < span.size; }
    uint8_t byte() {
        if (at >= span.size) sourceError(file, 0, std::string(section) + " end early");
        return span.data[at++];
    }
    int word() { return byte() | byte() << 8; }
    uint32_t u32() { return uint32_t(word()) | uint32_t(word()) << 16; }
};

// Looks a value up in a name table and makes a missing name an error. The decoder uses it as a
// check and drops the result: the value is stored as a number, but is known to have a name.
const char* mustName(const NameTable& table, int value, const std::string& file) {
    const char* name = nameOf(table, value);
    if (!name)
        sourceError(file, 0,
                    std::string(table.what) + " " + std::to_string(value) + " has no name");
    return name;
}

SourceTime takeTime(Cursor& in) {
    SourceTime t;
    t.minutes = in.byte();
    t.seconds = in.byte();
    t.milliseconds = in.word();
    return t;
}

}  // namespace

// The blob's spans point into the local sections, so these must stay alive until the file is
// packed. Nothing is checked here: values are cut to their field widths.
std::vector<uint8_t> encodeContent(const ContentSource& source) {
    Sections s = encodeSections(source);
    content::ContentBlob blob;
    for (int i = 0; i < content::kSectionCount; ++i)
        blob.sections[i] = {s.bytes[i].data(), s.bytes[i].size()};
    return content::packBlobFile(blob);
}

// Reads the sections in a fixed order into a ContentSource, then encodes that again and compares.
// Many fields are masked or skipped while reading, and it is the comparison that catches what was
// lost that way. The limits of the engine are left to checkContent.
ContentSource decodeContent(const std::vector<uint8_t>& file, const std::string& name) {
    content::ContentBlob blob;
    if (!content::openBlobFile(file.data(), file.size(), blob))
        sourceError(name, 0, "not a content blob file (bad directory)");
    const auto section = [&](content::Section s, const char* what) {
        return Cursor{blob.sections[s], what, name};
    };
    ContentSource src;

    // This must pass before the texture lists are read: they hold no argument lengths, so with
    // another table the reader would lose its place.
    Cursor argCounts = section(content::kOpArgCountSection, "the argument counts");
    for (int i = 0; i < texgen::kOpCodeCount; ++i)
        if (argCounts.u32() != uint32_t(texgen::kOperators[i].argCount))
            sourceError(name, 0,
                        "the argument count of opcode " + std::to_string(i) +
                            " differs from the operator table");

    Cursor lists = section(content::kTextureListsSection, "the texture lists");
    // The section carries no number of textures; reading goes on until its bytes are used up.
    while (lists.more()) {
        SourceTexture t;
        const int opCount = lists.byte();
        t.opCountZero = opCount == 0;
        t.kind = lists.byte();
        t.size = lists.byte() * 32;
        // Also refuses size code 0. The largest accepted code, 253, is 8096 pixels.
        if (t.size < 32 || t.size > kMaxTextureSize)
            sourceError(name, 0,
                        "texture " + std::to_string(src.textures.size()) + " has size code " +
                            std::to_string(t.size / 32) + "; sizes are 1..253 (32..8096 pixels)");
        // Starts at 1 because the stored count is one more than the operators: 4 reads three of
        // them, while 0 and 1 read none.
        for (int k = 1; k < opCount; ++k) {
            SourceOperator op;
            op.opCode = lists.byte();
            // Must come before the opcode indexes the operator table below.
            if (op.opCode >= texgen::kOpCodeCount)
                sourceError(name, 0,
                            "opcode " + std::to_string(op.opCode) + " in texture " +
                                std::to_string(src.textures.size()));
            for (int a = 0; a < texgen::kOperators[op.opCode].argCount; ++a)
                op.args.push_back(lists.byte());
            if (op.opCode == 15)
                while (const uint8_t c = lists.byte()) op.text.push_back(char(c));
            t.ops.push_back(std::move(op));
        }
        src.textures.push_back(std::move(t));
    }
    const uint32_t listCount = section(content::kTextureListCountSection, "textureListCount").u32();
    if (listCount != src.textures.size() + 2) {
        src.textureListCountLine = 1;
        src.textureListCount = listCount;
    }

    const uint32_t eventCount = section(content::kEventCountSection, "eventCount").u32();
    Cursor events = section(content::kEventsSection, "the events");
    // The count comes from the file, so reading stops at 256 events, one more than checkEvents
    // allows. A larger count fails the comparison at the end, where 256 would be encoded instead.
    for (uint32_t e = 0; e < eventCount && e < 256; ++e) {
        SourceEvent ev;
        ev.time = takeTime(events);
        const int count = events.byte();
        // All 16 slots are read, used or not, to reach the next record. Unused ones are dropped;
        // if they held something other than a default action, or if the count is above 16, the
        // final comparison refuses the blob.
        for (int k = 0; k < content::kActionsPerEvent; ++k) {
            SourceAction a;
            a.type = events.byte();
            a.duration = takeTime(events);
            for (int& p : a.params) p = events.byte();
            if (k < count) {
                mustName(kActionTypes, a.type, name);
                ev.actions.push_back(a);
            }
        }
        src.events.push_back(std::move(ev));
    }

    Cursor materials = section(content::kMaterialsSection, "the materials");
    for (int m = 0; m < content::kMaterialRecords; ++m) {
        SourceMaterial rec;
        rec.index = m;
        bool used = false;
        // The |= does not short-circuit, so the remaining bytes are still read and stored after a
        // nonzero one. A record of zeros counts as not given, which matches the encoder's fill.
        for (uint8_t& b : rec.bytes) used |= (b = materials.byte()) != 0;
        if (!used) continue;
        const auto limit = [&](int at, int high, const char* what) {
            if (rec.bytes[at] > high)
                sourceError(name, 0,
                            "material " + std::to_string(m) + " " + what + " " +
                                std::to_string(rec.bytes[at]) + " is above " +
                                std::to_string(high));
        };
        // The first nine bytes are colour values with one common limit; bytes 12 and 14 are the
        // modes of the two stages.
        for (int b = 0; b < 9; ++b) limit(b, kMaxColour, "colour");
        limit(12, kMaxStageMode, "stage 1 mode");
        limit(14, kMaxStageMode, "stage 2 mode");
        src.materials.push_back(rec);
    }
    Cursor cameras = section(content::kCamerasSection, "the cameras");
    for (int c = 0; c < content::kCameraRecords; ++c) {
        SourceCamera rec;
        rec.index = c;
        bool used = false;
        // Here too a record of zeros is left out, and the words are read as signed 16-bit values.
        for (int16_t& w : rec.words) used |= (w = int16_t(cameras.word())) != 0;
        if (used) src.cameras.push_back(rec);
    }

    Cursor words = section(content::kScenesSection, "the scenes");
    const int sceneCount = words.word();
    // Tested before the resize, so the file's number cannot size the list beyond the limit.
    if (sceneCount > content::kSceneCount)
        sourceError(name, 0, std::to_string(sceneCount) + " scenes; at most 64");
    src.scenes.resize(size_t(sceneCount));
    for (SourceScene& sc : src.scenes) {
        // A count of 256 reads as 0 objects; encoding then writes 0 and the comparison reports the
        // difference.
        sc.objects.resize(size_t(words.word() & 255));
        if (sc.objects.empty()) continue;
        // Takes one word per object, that is one column of the scene. The calls below depend on
        // their order, which must match columns 1 to 23 in columnWord.
        const auto read = [&](auto store) {
            for (SourceObject& o : sc.objects) store(o, words.word());
        };
        read([](SourceObject& o, int w) { o.repeatU = w & 255; });
        read([](SourceObject& o, int w) { o.repeatV = w & 255; });
        read([](SourceObject& o, int w) { o.material = w & 255; });
        read([](SourceObject& o, int w) { o.normal = w & 255; });
        read([](SourceObject& o, int w) { o.columns = w & 255; });
        read([](SourceObject& o, int w) { o.rows = w & 255; });
        for (int i = 0; i < 3; ++i) {
            // The high byte column is stored first and the low byte column added to it: 1 and 44
            // give 300. The 16-bit casts restore the sign, so 255 and 254 give 65534, which
            // becomes -2.
            read([i](SourceObject& o, int w) { o.size[i] = w << 8; });
            read([i](SourceObject& o, int w) { o.size[i] = int16_t(uint16_t(o.size[i] + w)); });
        }
        read([](SourceObject& o, int w) { o.texture = w & 255; });
        read([](SourceObject& o, int w) { o.kind = w & 255; });
        for (int i = 0; i < 3; ++i) {
            // Removes the bias of 128 from the high byte: 128 and 0 give position 0.
            read([i](SourceObject& o, int w) { o.pos[i] = (w - 128) * 256; });
            read([i](SourceObject& o, int w) { o.pos[i] = int16_t(uint16_t(o.pos[i] + w)); });
        }
        read([](SourceObject& o, int w) { o.blend = w & 255; });
        read([](SourceObject& o, int w) { o.parent = w & 255; });
        read([](SourceObject& o, int w) { o.link = w & 255; });
        for (const SourceObject& o : sc.objects) {
            mustName(kObjectKinds, o.kind, name);
            mustName(kBlendModes, o.blend, name);
            mustName(kNormalModes, o.normal, name);
            // Link types are checked by range instead of through a name table.
            if (o.link > kMaxLinkType)
                sourceError(name, 0,
                            "link type " + std::to_string(o.link) + "; the types are 0..2");
        }
    }
    // A second pass over the scenes, as in the encoder: the words cursor now stands behind the
    // last column, where the modifiers begin.
    Cursor replicators = section(content::kReplicatorsSection, "the replicators");
    for (SourceScene& sc : src.scenes)
        for (SourceObject& o : sc.objects) {
            o.modifiers.resize(size_t(words.word() & 255));
            for (SourceModifier& m : o.modifiers) {
                for (int& p : m.p) p = int16_t(words.word());
                m.type = words.word() & 255;
                mustName(kModifierTypes, m.type, name);
            }
            o.copies = replicators.word() & 255;
            o.replicatorMode = replicators.word() & 255;
            o.spacing = int16_t(replicators.word());
            o.seed = int16_t(replicators.word());
            mustName(kReplicatorModes, o.replicatorMode, name);
            // Marks the replicator as given when one of its values is nonzero. checkObject looks
            // at the copies only with this line set.
            if (o.copies || o.replicatorMode || o.spacing || o.seed) o.replicatorLine = 1;
        }

    // Only a blob in the encoder's own form decodes: anything else would not come
    // back byte for byte.
    const Sections again = encodeSections(src);
    for (int s = 0; s < content::kSectionCount; ++s) {
        const content::ByteSpan& have = blob.sections[s];
        const Bytes& want = again.bytes[s];
        // Walks to the first differing byte. If one side is just a shorter beginning of the other,
        // the position reported is the shorter length.
        const size_t common = std::min(have.size, want.size());
        size_t at = 0;
        while (at < common && have.data[at] == want[at]) ++at;
        if (at < common || have.size != want.size())
            sourceError(name, 0,
                        "section " + std::to_string(s) + " is not in the compiler's form (byte " +
                            std::to_string(at) + ")");
    }
    return src;
}

// The check has to come between the two steps: the encoder cuts values to bytes and places records
// by index without testing them.
std::vector<uint8_t> compileContent(const std::string& text, const std::string& file) {
    const ContentSource source = parseContent(text, file);
    checkContent(source, file);
    return encodeContent(source);
}

// Reading back byte for byte shows that the layout is right, not that the values fit the engine,
// so a decoded blob goes through the same limits as a source.
ContentSource readContentBlob(const std::vector<uint8_t>& blobFile, const std::string& file) {
    ContentSource source = decodeContent(blobFile, file);
    checkContent(source, file);
    return source;
}

}  // namespace tool
