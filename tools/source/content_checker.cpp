// The limits of the engine's tables and memory that a content must keep: the
// loader trusts the blob, so every one of them is checked here.
#include <cstring>
#include <string>

#include "content/scene_database.h"
#include "source/content_names.h"
#include "source/content_source.h"
#include "source/lexer.h"
#include "texgen/generator.h"
#include "texgen/operators.h"
#include "timeline/actions.h"
#include "timeline/timeline.h"

namespace tool {

namespace {

// Limit for the grid of a single object, compared in checkObject with the count made from its
// columns, rows and kind.
constexpr size_t kMaxVertices = 327680;

// What an operator needs beyond its own layer: arguments that name absolute
// layers of the stack, scratch memory in bytes at size n, and scene arguments.
struct OperatorNeeds {
    // Matched by string against the engine's operator table, so the rows here do not depend on
    // opcode numbers.
    const char* name;
    int layerArgs[2];  // argument indices, -1 unused
    // Null when the operator needs no scratch memory.
    size_t (*scratchBytes)(size_t n);
};

// Four bytes per pixel: at n = 256 one layer takes 262144 bytes.
size_t oneLayer(size_t n) {
    return n * n * 4;
}
size_t twoLayers(size_t n) {
    return 2 * n * n * 4;
}
size_t threeLayers(size_t n) {
    return 3 * n * n * 4;
}
// One byte per cell of a square 256 wider than the texture: n = 256 gives 512 * 512 = 262144
// bytes.
size_t noiseTable(size_t n) {
    return (n + 256) * (n + 256);
}
// One byte per pixel, a quarter of a layer.
size_t markMap(size_t n) {
    return n * n;
}

// An operator without a row here gets no layer or scratch check. A row may ask for both, as
// rotoStamp does: argument 2 names a layer and two layers of scratch are used.
const OperatorNeeds kNeeds[] = {
    {"cloudNoise", {-1, -1}, noiseTable}, {"floodFill", {-1, -1}, markMap},
    {"rotoStamp", {2, -1}, twoLayers},    {"glowBlur", {-1, -1}, threeLayers},
    {"crossBlur", {-1, -1}, threeLayers}, {"zoomBlur", {-1, -1}, oneLayer},
    {"spin", {-1, -1}, oneLayer},         {"displace", {0, -1}, nullptr},
    {"displaceOffset", {0, -1}, nullptr}, {"combine", {0, 1}, nullptr},
};

// Returns null both for an opcode without a name and for a named operator without a row. The
// opcode indexes the table directly, so it must already be in range.
const OperatorNeeds* needsOf(int opCode) {
    const char* name = texgen::kOperators[opCode].name;
    if (!name) return nullptr;
    for (const OperatorNeeds& n : kNeeds)
        if (std::strcmp(n.name, name) == 0) return &n;
    return nullptr;
}

// Lower-case letters are refused, not converted.
bool isFontCharacter(char c) {
    return c == ' ' || c == '!' || c == '?' || c == '.' || c == ',' || (c >= '0' && c <= '9') ||
           (c >= 'A' && c <= 'Z');
}

std::string str(long long v) {
    return std::to_string(v);
}

// Checks one operator for a texture of n x n pixels. The arguments are indexed without a size
// test, so the operator must already carry the number its table entry asks for.
void checkOperator(const SourceOperator& op, size_t n, const std::string& file) {
    const char* name = texgen::kOperators[op.opCode].name;
    auto fail = [&](const std::string& m) { sourceError(file, op.line, m); };
    // Opcode 15 is the one that carries text; the encoder and decoder single it out by the same
    // number.
    if (op.opCode == 15) {
        if (op.text.size() > size_t(texgen::kMaxTextLength))
            fail("text of " + str(op.text.size()) + " characters; at most " +
                 str(texgen::kMaxTextLength));
        for (char c : op.text)
            if (!isFontCharacter(c))
                fail(std::string("character '") + c +
                     "' is not in the font (A-Z, 0-9, ! ? . , and space)");
    }
    // Scene 63 passes and 64..127 are refused, while 200 passes because it means no capture.
    if (op.opCode == texgen::operatorByName("sceneCapture") && op.args[0] >= content::kSceneCount &&
        op.args[0] < 128)
        fail("sceneCapture of scene " + str(op.args[0]) +
             "; scenes are 0..63 (128 and above: no capture)");
    // Arguments for which the engine has a defined but meaningless answer.
    const std::string opName = name ? name : "";
    if (opName == "cells" && op.args[3] < 32)
        fail("cells with points " + str(op.args[3]) + ": fewer than four points (32 = 4 x 8)");
    if (opName == "combine" && op.args[4] > 5)
        fail("combine mode " + str(op.args[4]) + "; the modes are 0..5");
    if (opName == "hueRotate") {
        // One hue selects three wheel entries, and a single one outside the filled part is enough
        // to refuse it.
        int index[3];
        texgen::hueWheelIndices(op.args[0], index);
        for (int i : index)
            if (i >= texgen::kHueWheelSetEntries)
                fail("hueRotate hue " + str(op.args[0]) + " reads wheel entry " + str(i) +
                     ", which holds no weight (hues 0..3, 85..88 and 170..173 do)");
    }
    // The radius is scaled by n / 256 with integer division: at n = 64 an argument of 3 gives 192
    // / 256 = 0 and is refused, while 4 gives 1 pixel.
    if (opName == "twirl" && size_t(op.args[4]) * n / 256 == 0)
        fail("twirl radius " + str(op.args[4]) + " is 0 pixels at " + str(n) + " x " + str(n));
    const OperatorNeeds* needs = needsOf(op.opCode);
    if (!needs) return;
    // Whole layers that fit in the stack at this size. Doubling n quarters the number, so a layer
    // argument that is fine in a small texture can be refused in a larger one.
    const size_t capacity = texgen::kLayerStackBytes / (n * n * 4);
    for (int a : needs->layerArgs)
        if (a >= 0 && size_t(op.args[a]) >= capacity)
            fail(std::string(name) + " reads layer " + str(op.args[a]) + "; at " + str(n) + " x " +
                 str(n) + " the stack holds layers 0.." + str(capacity - 1));
    // The need grows with n, so the same operator may pass at one size and fail at another.
    if (needs->scratchBytes && needs->scratchBytes(n) > texgen::kScratchBytes)
        fail(std::string(name) + " at " + str(n) + " x " + str(n) + " needs " +
             str(needs->scratchBytes(n)) + " bytes of scratch memory; there are " +
             str(texgen::kScratchBytes));
}

void checkTextures(const ContentSource& s, const std::string& file) {
    const size_t lists = s.textures.size();
    // A nonzero line means the source states the count itself; otherwise the encoder derives it
    // from the list. The stated number is two more than the textures built: 12 builds 10.
    if (s.textureListCountLine) {
        const long long built = s.textureListCount - 2;
        if (built > texgen::kSlotCount)
            sourceError(file, s.textureListCountLine,
                        "textureListCount " + str(s.textureListCount) + " builds " + str(built) +
                            " textures; there are 256 slots");
        // Stating fewer textures than are listed is accepted; stating more would have the engine
        // build from lists that do not exist.
        if (built > (long long)lists)
            sourceError(file, s.textureListCountLine,
                        "textureListCount " + str(s.textureListCount) + " builds " + str(built) +
                            " textures but only " + str(lists) + " are given");
    } else if (lists > size_t(texgen::kSlotCount)) {
        sourceError(file, s.textures[texgen::kSlotCount].line,
                    "more than 256 textures (one per slot)");
    }
    for (const SourceTexture& t : s.textures) {
        // A texture without operators can be encoded with count byte 0 or 1, and opCountZero keeps
        // the two apart. With operators present, a 0 would hide them from the decoder.
        if (t.opCountZero && !t.ops.empty())
            sourceError(file, t.line, "opcount 0 is only for a texture without operators");
        // The count byte stores the number of operators plus one, so 254 operators give 255, the
        // largest value it holds.
        if (t.ops.size() > 254) sourceError(file, t.line, "more than 254 operators in one texture");
        // Operator k writes layer k and copies it into layer k + 1; without
        // operators only layer 0 is used.
        const size_t n = size_t(t.size);
        // Three operators therefore need five layers: 0 to 4.
        const size_t layers = t.ops.empty() ? 1 : t.ops.size() + 2;
        const size_t capacity = texgen::kLayerStackBytes / (n * n * 4);
        if (layers > capacity)
            sourceError(file, t.line,
                        "a " + str(n) + " x " + str(n) + " texture with " + str(t.ops.size()) +
                            " operators needs " + str(layers) + " layers; the stack holds " +
                            str(capacity));
        for (const SourceOperator& op : t.ops) checkOperator(op, n, file);
    }
}

// Here index is the object's place in its scene, needed because replicated copies take the places
// after it.
void checkObject(const SourceScene& sc, const SourceObject& o, size_t index,
                 const std::string& file) {
    auto fail = [&](int line, const std::string& m) { sourceError(file, line, m); };
    // The cast turns a negative parent into a huge number, so one comparison covers both ends. An
    // object may name itself or a later object as parent.
    if (size_t(o.parent) >= sc.objects.size())
        fail(o.line, "parent " + str(o.parent) + " is not an object of this scene (0.." +
                         str(sc.objects.size() - 1) + ")");
    // For this kind the position fields carry references instead of coordinates, so they get the
    // ranges of a scene and a camera.
    if (o.kind == kPassKind && (o.pos[0] < 0 || o.pos[0] >= content::kSceneCount))
        fail(o.line,
             "a pass object's first position is its scene: " + str(o.pos[0]) + " is not 0..63");
    if (o.kind == kPassKind && (o.pos[1] < 0 || o.pos[1] > 255))
        fail(o.line,
             "a pass object's second position is its camera: " + str(o.pos[1]) + " is not 0..255");
    // Kinds 8 to 10 build their grid on six faces, six vertices per cell on each. A 100 x 100 grid
    // makes 60000 vertices on one face, but 360000 on six, which is over the limit.
    const bool sixFaces = o.kind >= 8 && o.kind <= 10;
    const size_t vertices = size_t(sixFaces ? 36 : 6) * o.columns * o.rows;
    if (vertices > kMaxVertices)
        fail(o.line, "grid " + str(o.columns) + " x " + str(o.rows) + " makes " + str(vertices) +
                         " vertices; at most " + str(kMaxVertices));
    const size_t count = o.modifiers.size();
    if (count > size_t(content::kModifiersPerObject))
        fail(o.modifiers[content::kModifiersPerObject].line,
             "more than 64 modifiers on one object");
    // With zero copies the other replicator values are not checked.
    if (o.replicatorLine && o.copies) {
        // Copies follow their object: object 250 with 5 copies ends at 255 and passes, with 6 it
        // would reach 256.
        if (index + o.copies > 255)
            fail(o.replicatorLine,
                 str(o.copies) + " copies of object " + str(index) + " run past object 255");
        const int mode = o.replicatorMode;
        // In these modes the copies gain one modifier, so the object itself may have at most 63.
        const bool appends = mode <= 2 || (mode >= 10 && mode <= 12);
        // The low byte of the spacing counts as modifiers per copy: 4 modifiers and 10 copies pass
        // at spacing 6 (64) and fail at 7 (74). A spacing of -1 counts as 255.
        const size_t chained = count + size_t(o.copies) * size_t(o.spacing & 255);
        if (appends && count + 1 > size_t(content::kModifiersPerObject))
            fail(o.replicatorLine, "the copies append a modifier to a full list of 64");
        if (mode == 9 && chained > size_t(content::kModifiersPerObject))
            fail(o.replicatorLine,
                 "the chained copies need " + str(chained) + " modifiers; a list holds 64");
    }
}

void checkScenes(const ContentSource& s, const std::string& file) {
    if (s.scenes.size() > size_t(content::kSceneCount))
        sourceError(file, s.scenes[content::kSceneCount].line, "more than 64 scenes");
    for (const SourceScene& sc : s.scenes) {
        // The decoder keeps the low byte of the object count, so 256 objects would read back as
        // none.
        if (sc.objects.size() > 255)
            sourceError(file, sc.objects[255].line, "more than 255 objects in one scene");
        for (size_t i = 0; i < sc.objects.size(); ++i) checkObject(sc, sc.objects[i], i, file);
    }
}

void checkEvents(const ContentSource& s, const std::string& file) {
    if (s.events.size() > 255) sourceError(file, s.events[255].line, "more than 255 events");
    for (const SourceEvent& e : s.events) {
        // An event record has exactly 16 action slots; the encoder would drop further actions
        // while still counting them.
        if (e.actions.size() > size_t(content::kActionsPerEvent))
            sourceError(file, e.actions[content::kActionsPerEvent].line,
                        "more than 16 actions in one event");
        for (const SourceAction& a : e.actions) {
            // Every operand within the range the engine can use.
            if (a.type >= timeline::kActionTypeCount) continue;
            // The type test above must come first, because this indexes the action table. Types
            // past its end have no operand ranges and skip the remaining checks too.
            const timeline::ActionInfo& info = timeline::kActions[a.type];
            // Parameters beyond the operand count are not looked at. Both ends of a range are
            // allowed.
            for (int k = 0; k < info.operandCount; ++k) {
                const timeline::ActionOperand& op = info.operands[k];
                if (a.params[k] < op.min || a.params[k] > op.max)
                    sourceError(file, a.line,
                                std::string(info.name) + " parameter " + str(k + 1) + " (" +
                                    op.name + ") is " + str(a.params[k]) + ", not " + str(op.min) +
                                    ".." + str(op.max));
            }
            // One millisecond is enough to count as a duration; the two spline actions are refused
            // when the three parts are all zero.
            const SourceTime& d = a.duration;
            const bool noDuration = d.minutes == 0 && d.seconds == 0 && d.milliseconds == 0;
            if ((std::strcmp(info.name, "SplineObj") == 0 ||
                 std::strcmp(info.name, "SplineCam") == 0) &&
                noDuration)
                sourceError(file, a.line, std::string(info.name) + " needs a duration");
            // Each camera number already passed its own range above; this tests the pair, whose
            // distance is limited as well.
            if (std::strcmp(info.name, "GetSplCam") == 0 &&
                !timeline::cameraSplineFits(a.params[0], a.params[1]))
                sourceError(file, a.line,
                            "GetSplCam from camera " + str(a.params[0]) + " to " +
                                str(a.params[1]) + " spans more than 61 cameras");
        }
    }
}

// The encoder places a record by its index, so a second one with the same index would silently
// overwrite the first. Comparing with earlier records puts the error on the later line and names
// the earlier one.
template <class Record>
void checkUnique(const std::vector<Record>& records, const char* what, const std::string& file) {
    for (size_t i = 0; i < records.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (records[i].index == records[j].index)
                sourceError(file, records[i].line,
                            std::string(what) + " " + str(records[i].index) +
                                " is given twice (first on line " + str(records[j].line) + ")");
}

}  // namespace

// Runs between parsing and encoding in compileContent, and after decoding in readContentBlob, so
// both ways in keep the same limits. The order of the calls decides which problem is reported when
// there are several.
void checkContent(const ContentSource& source, const std::string& file) {
    checkTextures(source, file);
    checkScenes(source, file);
    checkEvents(source, file);
    checkUnique(source.materials, "material", file);
    checkUnique(source.cameras, "camera", file);
}

}  // namespace tool
