/*
 * Decodes the sections of one content blob into the tables of the global `scene` and has texgen
 * build the textures. useContent stores the blob in `current`; loadContent then runs the section
 * loaders, which read it through a SectionReader or, for texture lists, through raw pointers
 * checked against the section's end. The order matters, because the object counts stored by
 * loadScenes tell loadReplicators how many records to expect. Counts are clamped to the tables,
 * while a record's surplus entries are still read where later data follows them.
 */
#include "content/loader.h"

#include <cstring>

#include "content/scene_database.h"
#include "platform/numbers.h"
#include "texgen/generator.h"

namespace content {

namespace {

// Holds the spans, not the bytes they point to, so whoever supplied the blob keeps ownership of
// its memory.
ContentBlob current;

// Reads a section front to back; bytes past its end read as zero.
struct SectionReader {
    ByteSpan span;
    size_t position = 0;

    // The position moves on even past the end, so a short section yields zeros for the remaining
    // fields instead of stopping the loader.
    uint8_t byte() { return position < span.size ? span.data[position++] : (++position, 0); }
    // Little-endian. The low byte is read in a statement of its own because the operands of | have
    // no fixed order of evaluation, and both calls move `position`.
    uint16_t word() {
        const uint8_t low = byte();
        return uint16_t(low | byte() << 8);
    }
    uint32_t u32() {
        const uint16_t low = word();
        // The cast comes before the shift, as a word promoted to int could be shifted into the
        // sign bit.
        return low | uint32_t(word()) << 16;
    }
};

// Each call starts at the section's first byte, so one reader must be kept for data that runs on,
// as loadScenes does with its two blocks.
SectionReader reader(Section s) {
    return SectionReader{current.sections[s]};
}

// high part: field = word * 256; biased high part: (word - 128) * 256; low part
// adds the whole word; all modulo 65536.
int16_t highPart(uint16_t w) {
    // Shifts as unsigned so that large words wrap instead of overflowing. A high word of 3 gives
    // 768, and a low word of 5 then makes it 773.
    return int16_t(uint16_t(uint32_t(w) << 8));
}
// The bias lets the stream hold negative positions as small words: 128 gives 0, 130 gives 512 and
// 127 gives -256. Adding a low word of 255 to that last value gives -1.
int16_t biasedHighPart(uint16_t w) {
    return int16_t(uint16_t(uint32_t(w - 128) << 8));
}
int16_t lowPart(int16_t field, uint16_t w) {
    return int16_t(uint16_t(uint16_t(field) + w));
}

// How a column's word goes into its field: the low byte, the high or the biased
// high part of a 16-bit field, or the low part added to it.
enum class ColumnPart : uint8_t { kByte, kHigh, kBiasedHigh, kLow };

// `part` decides which of the two member pointers is used; the table leaves the other null, so a
// new row must pair them correctly.
struct ObjectColumn {
    ColumnPart part;
    uint8_t ObjectRecord::*byteField;  // kByte
    int16_t ObjectRecord::*wordField;  // the other parts
};

// Columns 1..23 of the object block, in stream order.
constexpr ObjectColumn kColumns[kObjectColumns] = {
    {ColumnPart::kByte, &ObjectRecord::texRepeatU, nullptr},
    {ColumnPart::kByte, &ObjectRecord::texRepeatV, nullptr},
    {ColumnPart::kByte, &ObjectRecord::material, nullptr},
    {ColumnPart::kByte, &ObjectRecord::normalMode, nullptr},
    {ColumnPart::kByte, &ObjectRecord::columns, nullptr},
    {ColumnPart::kByte, &ObjectRecord::rows, nullptr},
    {ColumnPart::kHigh, nullptr, &ObjectRecord::sizeA},
    {ColumnPart::kLow, nullptr, &ObjectRecord::sizeA},
    {ColumnPart::kHigh, nullptr, &ObjectRecord::sizeB},
    {ColumnPart::kLow, nullptr, &ObjectRecord::sizeB},
    {ColumnPart::kHigh, nullptr, &ObjectRecord::sizeC},
    {ColumnPart::kLow, nullptr, &ObjectRecord::sizeC},
    {ColumnPart::kByte, &ObjectRecord::texture, nullptr},
    {ColumnPart::kByte, &ObjectRecord::kind, nullptr},
    {ColumnPart::kBiasedHigh, nullptr, &ObjectRecord::posX},
    {ColumnPart::kLow, nullptr, &ObjectRecord::posX},
    {ColumnPart::kBiasedHigh, nullptr, &ObjectRecord::posY},
    {ColumnPart::kLow, nullptr, &ObjectRecord::posY},
    {ColumnPart::kBiasedHigh, nullptr, &ObjectRecord::posZ},
    {ColumnPart::kLow, nullptr, &ObjectRecord::posZ},
    {ColumnPart::kByte, &ObjectRecord::blendMode, nullptr},
    {ColumnPart::kByte, &ObjectRecord::parent, nullptr},
    {ColumnPart::kByte, &ObjectRecord::linkType, nullptr},
};

// The high parts overwrite the field and the low part adds to it, so a field's high column has to
// come before its low one in kColumns. In the other order the low part would be lost.
void storeColumn(const ObjectColumn& column, ObjectRecord& o, uint16_t w) {
    switch (column.part) {
        case ColumnPart::kByte:
            o.*column.byteField = uint8_t(w);
            break;
        case ColumnPart::kHigh:
            o.*column.wordField = highPart(w);
            break;
        case ColumnPart::kBiasedHigh:
            o.*column.wordField = biasedHighPart(w);
            break;
        case ColumnPart::kLow:
            o.*column.wordField = lowPart(o.*column.wordField, w);
            break;
    }
}

// The object block and right after it, in the same stream, the modifier block.
void loadScenes(int& sceneCount) {
    SectionReader in = reader(kScenesSection);
    const int stored = int16_t(in.word());
    // A negative count means no scenes, and the upper clamp keeps `s` inside tables of 64 scenes.
    sceneCount = stored < 0 ? 0 : stored > kSceneCount ? kSceneCount : stored;
    for (int s = 0; s < sceneCount; ++s) {
        const int n = in.word() & 255;
        scene.objectCount[s] = uint8_t(n);
        if (n == 0) continue;
        // Values are stored column by column: the first field of all n objects, then the second,
        // and so on. A scene of 2 objects therefore takes 46 words after its count.
        for (const ObjectColumn& column : kColumns)
            for (int i = 0; i < n; ++i) storeColumn(column, scene.objects[s][i], in.word());
    }
    // This block has no object counts of its own; it relies on those stored by the pass above,
    // which must have finished for every scene.
    for (int s = 0; s < sceneCount; ++s) {
        for (int o = 0; o < scene.objectCount[s]; ++o) {
            ModifierList& list = scene.modifierLists[s][o];
            const int count = in.word() & 255;
            // A list longer than the table keeps its first 64 entries.
            list.modifierCount = uint8_t(count < kModifiersPerObject ? count : kModifiersPerObject);
            // Runs to the stored count, not the clamped one, so that the stream stays in step.
            // With 70 entries all 420 words are read and the last 6 entries are dropped.
            for (int e = 0; e < count; ++e) {
                Modifier m;
                m.p0 = int16_t(in.word());
                m.p1 = int16_t(in.word());
                m.p2 = int16_t(in.word());
                m.p3 = int16_t(in.word());
                m.p4 = int16_t(in.word());
                m.type = uint8_t(in.word());
                if (e < kModifiersPerObject) list.modifiers[e] = m;
            }
        }
    }
}

// Four words per object, with no counts in the section. `sceneCount` and the object counts must
// come from loadScenes, or records would land on the wrong objects. The stream has copies before
// mode, the reverse of the struct.
void loadReplicators(int sceneCount) {
    SectionReader in = reader(kReplicatorsSection);
    for (int s = 0; s < sceneCount; ++s) {
        for (int o = 0; o < scene.objectCount[s]; ++o) {
            ObjectReplicator& r = scene.replicators[s][o];
            r.copies = uint8_t(in.word());
            r.mode = uint8_t(in.word());
            r.spacing = int16_t(in.word());
            r.seed = int16_t(in.word());
        }
    }
}

// Fixed point with 64 as 1.0, so 255 becomes 3.984375. Values above 1 are kept.
float colour(uint8_t value) {
    return float(value * 0.015625);
}

// Writes only the fields named here. Alpha, emissive colour and the last material, index 255, keep
// what they held before.
void loadMaterials() {
    SectionReader in = reader(kMaterialsSection);
    for (int m = 0; m < kMaterialRecords; ++m) {
        uint8_t b[kMaterialRecordBytes];
        for (uint8_t& v : b) v = in.byte();
        gfx::D3DMATERIAL9& mat = scene.materials[m];
        mat.Diffuse.r = colour(b[0]);
        mat.Diffuse.g = colour(b[1]);
        mat.Diffuse.b = colour(b[2]);
        mat.Specular.r = colour(b[3]);
        mat.Specular.g = colour(b[4]);
        mat.Specular.b = colour(b[5]);
        mat.Ambient.r = colour(b[6]);
        mat.Ambient.g = colour(b[7]);
        mat.Ambient.b = colour(b[8]);
        mat.Power = b[9];
        scene.materialHeightMap[m] = b[10];
        scene.materialHeightScale[m] = b[11];
        // In the stream the mode precedes the slot, while MaterialStage declares the slot first.
        scene.materialStage1[m].mode = b[12];
        scene.materialStage1[m].slot = b[13];
        scene.materialStage2[m].mode = b[14];
        scene.materialStage2[m].slot = b[15];
    }
}

// Fills the first 254 of 256 cameras. Word 0 is the zoom, although it is stored last here: 32
// gives 32 * 4 / 256 = 0.5. Word 7 is the roll in hundredths, so 4500 gives 45.
void loadCameras() {
    SectionReader in = reader(kCamerasSection);
    for (int c = 0; c < kCameraRecords; ++c) {
        int16_t w[kCameraRecordWords];
        for (int16_t& v : w) v = int16_t(in.word());
        CameraRecord& cam = scene.cameras[c];
        cam.targetX = w[1];
        cam.targetY = w[2];
        cam.targetZ = w[3];
        cam.eyeX = w[4];
        cam.eyeY = w[5];
        cam.eyeZ = w[6];
        // The loader runs after device creation, at single precision.
        cam.roll = platform::toSingle(w[7] * 0.01);
        cam.zoom = w[0] * 4 * 0.00390625;  // 64 = zoom 1.0
    }
    // A copy, so later changes to currentCamera leave cameras[0] as loaded.
    scene.currentCamera = scene.cameras[0];
}

void loadEvents() {
    // Only the low byte of the count survives, which gives at most 255 events and keeps the index
    // inside the 256-entry table.
    scene.eventCount = uint8_t(reader(kEventCountSection).u32());
    SectionReader in = reader(kEventsSection);
    for (int e = 0; e < scene.eventCount; ++e) {
        EventRecord& ev = scene.events[e];
        ev.minutes = in.byte();
        ev.seconds = in.byte();
        ev.milliseconds = in.word();
        const uint8_t count = in.byte();
        ev.actionCount = count < kActionsPerEvent ? count : kActionsPerEvent;
        // All 16 action slots are present in the stream whatever the count says, so all are read;
        // otherwise the next event would start at the wrong byte.
        for (EventAction& a : ev.actions) {
            a.type = in.byte();
            a.durationMinutes = in.byte();
            a.durationSeconds = in.byte();
            a.durationMs = in.word();
            a.param0 = in.byte();
            a.param1 = in.byte();
            a.param2 = in.byte();
            a.param3 = in.byte();
            a.param4 = in.byte();
            a.param5 = in.byte();
        }
    }
}

// How many of `records` operator records lie wholly inside [p, end).
int wholeRecords(const uint8_t* p, const uint8_t* end, int records, const uint32_t* argCount) {
    for (int k = 0; k < records; ++k) {
        if (p >= end) return k;
        const uint8_t code = *p++;
        const uint32_t count = code < texgen::kOpCodeCount ? argCount[code] : 0;
        // Compares with the bytes left instead of forming p + count, which a large count could
        // carry far past the end.
        if (count > size_t(end - p)) return k;
        p += count;
        if (code == 15) {
            // The search stops at the section's end, so a string without its terminator makes the
            // record incomplete.
            const void* terminator = std::memchr(p, 0, size_t(end - p));
            if (!terminator) return k;
            p = static_cast<const uint8_t*>(terminator) + 1;
        }
    }
    return records;
}

void loadTextures(TextureProgress progress, void* context) {
    uint32_t argCount[texgen::kOpCodeCount];
    SectionReader counts = reader(kOpArgCountSection);
    for (uint32_t& c : argCount) c = counts.u32();

    // textureListCount - 2 lists, into slots 0, 1, 2, ...
    const int64_t lists = int64_t(reader(kTextureListCountSection).u32()) - 2;
    // Signed 64-bit arithmetic makes a stored count of 0 or 1 negative, so the loop below does not
    // run; unsigned subtraction would wrap to a huge number.
    const int64_t built = lists < texgen::kSlotCount ? lists : texgen::kSlotCount;
    const ByteSpan span = current.sections[kTextureListsSection];
    const uint8_t* p = span.data;
    const uint8_t* end = span.data + span.size;
    for (int64_t h = 0; h < built; ++h) {
        if (end - p < 3) break;
        const int opCount = p[0];
        const int kind = p[1];
        const int sizeCode = p[2];
        p += 3;
        // The stored count is one more than the number of records: 5 means 4 records, and both 0
        // and 1 mean none.
        const int records = opCount > 1 ? opCount - 1 : 0;
        const int whole = wholeRecords(p, end, records, argCount);
        if (sizeCode == 0) {
            // A texture of no pixels: its records are read, nothing is built.
            for (int k = 0; k < whole; ++k) texgen::readOperator(p, argCount);
        } else {
            // Passes the count in the stored convention, one more than the records, but reduced to
            // those wholly present. The loop depends on `p` ending up behind them, where the next
            // header starts.
            texgen::buildTexture(int(h), kind, sizeCode, whole + 1, p, argCount);
        }
        // Also reported for a list of size code 0 and for one cut short, but not for a list whose
        // header is incomplete.
        if (progress) progress(context, h + 1, built);
        if (whole < records) break;  // the rest of the list is not in the blob
    }
    // Runs after an early break too, with whatever lists were built.
    texgen::finishTextures();
}

}  // namespace

void useContent(const ContentBlob& blob) {
    current = blob;
}

// loadScenes goes first because its scene count and object counts drive loadReplicators.
void loadContent(TextureProgress progress, void* context) {
    int sceneCount = 0;
    loadScenes(sceneCount);
    loadReplicators(sceneCount);
    loadMaterials();
    loadCameras();
    loadEvents();
    loadTextures(progress, context);
    scene.currentScene = 0;
}

}  // namespace content
