// Text -> ContentSource. Ranges of single fields are checked here; limits that
// involve several fields are the checker's (content_checker.cpp).
#include <cstring>

#include "source/content_names.h"
#include "source/content_source.h"
#include "source/lexer.h"
#include "texgen/generator.h"

namespace tool {

namespace {

constexpr long long kInt16Low = -32768, kInt16High = 32767;

// "M:SS.mmm": minutes, seconds and milliseconds, each kept as written.
SourceTime parseTime(LineReader& in, const char* what) {
    const std::string& t = in.word(what);
    SourceTime time;
    const size_t colon = t.find(':'), dot = t.find('.');
    // Reads the characters from..to-1 as plain digits and fails on an empty range, a sign or any
    // other character. Five characters are enough for 65535 and keep v at 99999 at most, so it
    // cannot overflow before the range test.
    auto digits = [&](size_t from, size_t to, long long high, int& out) {
        if (from >= to || to - from > 5) return false;
        long long v = 0;
        for (size_t i = from; i < to; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            v = v * 10 + (t[i] - '0');
        }
        if (v > high) return false;
        out = int(v);
        return true;
    };
    // The tests run left to right, so both separators are known to exist, in order, before the
    // digit ranges use them. At least three millisecond digits are required: 0:01.5 is refused
    // rather than read as 5 milliseconds. Seconds above 59 are not carried over, so 0:75.000 stays
    // 0 minutes and 75 seconds.
    if (colon == std::string::npos || dot == std::string::npos || dot < colon ||
        t.size() - dot - 1 < 3 || !digits(0, colon, 255, time.minutes) ||
        !digits(colon + 1, dot, 255, time.seconds) ||
        !digits(dot + 1, t.size(), 65535, time.milliseconds))
        in.error(std::string("expected ") + what +
                 " as M:SS.mmm (minutes, seconds up to 255, milliseconds up to 65535), found '" +
                 t + "'");
    return time;
}

// Reads a word and returns its number in the table. Callers use the result unchecked, for instance
// as a stored kind, so this relies on error() not returning.
int named(LineReader& in, const NameTable& table) {
    const std::string& name = in.word(table.what);
    const int value = valueOf(table, name.c_str());
    if (value < 0) in.error("unknown " + std::string(table.what) + " '" + name + "'");
    return value;
}

// Keyword fields of one line, each at most once.
struct Once {
    // Lives for one line, so fields may come in any order, but a repeated one is an error instead
    // of the last value silently winning.
    std::vector<std::string> seen;
    void mark(LineReader& in, const std::string& key) {
        for (const auto& s : seen)
            if (s == key) in.error("'" + key + "' given twice");
        seen.push_back(key);
    }
};

void parseTextureHeader(LineReader& in, SourceTexture& t) {
    const long long size = in.number("texture size", 32, kMaxTextureSize);
    // number() has checked only the range, 32 to 8096. The size stands for a code times 32, so 96
    // passes and 100 is refused.
    if (size % 32) in.error("texture size " + std::to_string(size) + " is not a multiple of 32");
    t.size = int(size);
    Once once;
    bool kindGiven = false;
    while (!in.done()) {
        const std::string key = in.word("texture option");
        once.mark(in, key);
        if (key == "target" || key == "kind") {
            // Once catches the same word twice; this flag catches 'target' next to 'kind', which
            // set the same field.
            if (kindGiven) in.error("give either 'target' or 'kind'");
            kindGiven = true;
        }
        if (key == "target") {
            t.kind = 1;
        } else if (key == "kind") {
            t.kind = int(in.number("texture kind", 0, 255));
        } else if (key == "opcount") {
            // Zero is the only count accepted. The number is read just to check it; the flag
            // carries the meaning.
            in.number("opcount", 0, 0);
            t.opCountZero = true;
        } else {
            in.error("unknown texture option '" + key + "'");
        }
    }
}

SourceOperator parseOperator(LineReader& in) {
    SourceOperator op;
    op.line = in.line();
    std::string name = in.word("operator");
    if (name == "op") {
        op.opCode = int(in.number("opcode", 0, texgen::kOpCodeCount - 1));
        // An opcode that has a name must be written by it, so each operator has a single spelling,
        // the one writeTexture produces. The op form is left for codes without a name.
        if (texgen::kOperators[op.opCode].name)
            in.error("opcode " + std::to_string(op.opCode) + " is written by its name '" +
                     texgen::kOperators[op.opCode].name + "'");
        name = "op " + std::to_string(op.opCode);
    } else {
        op.opCode = texgen::operatorByName(name.c_str());
        if (op.opCode < 0) in.error("unknown operator '" + name + "'");
    }
    const texgen::OperatorInfo& info = texgen::kOperators[op.opCode];
    for (int i = 0; i < info.argCount; ++i) {
        // Peeking before reading lets the message tell how many arguments were found when the line
        // ends early or a word or text follows.
        const Token* t = in.peek();
        if (!t || t->kind != Token::kNumber)
            in.error(name + " takes " + std::to_string(info.argCount) + " arguments, found " +
                     std::to_string(i));
        const char* argName =
            i < texgen::kMaxOpArgs && info.args[i].name ? info.args[i].name : "argument";
        op.args.push_back(int(in.number(argName, 0, 255)));
    }
    if (op.opCode == 15) op.text = in.text("text");
    // A surplus number gets a message with the expected count; anything else left on the line is
    // left to expectEnd().
    if (!in.done() && in.peek()->kind == Token::kNumber)
        in.error(name + " takes " + std::to_string(info.argCount) + " arguments");
    in.expectEnd();
    return op;
}

// Fills the 16-byte record in place; fields left out keep their zero bytes. Values go to
// bytes[first + i], so specular 10 20 30 sets bytes 3, 4 and 5. The material number is only range
// checked here, so two lines with the same number both pass.
void parseMaterial(LineReader& in, SourceMaterial& m) {
    m.index = int(in.number("material number", 0, kMaxMaterialNumber));
    Once once;
    auto bytes = [&](int first, int count, long long high, const char* what) {
        for (int i = 0; i < count; ++i) m.bytes[first + i] = uint8_t(in.number(what, 0, high));
    };
    while (!in.done()) {
        const std::string key = in.word("material field");
        once.mark(in, key);
        if (key == "diffuse")
            bytes(0, 3, kMaxColour, "colour");
        else if (key == "specular")
            bytes(3, 3, kMaxColour, "colour");
        else if (key == "ambient")
            bytes(6, 3, kMaxColour, "colour");
        else if (key == "power")
            bytes(9, 1, 255, "power");
        else if (key == "heightmap") {
            bytes(10, 1, 255, "height map slot");
            bytes(11, 1, 255, "height scale");
        } else if (key == "stage1" || key == "stage2") {
            // The text gives the slot and then the mode, while the record holds the mode first. So
            // stage1 7 2 stores 7 in byte 13 and 2 in byte 12; writeContent swaps them back.
            const int at = key == "stage1" ? 12 : 14;
            m.bytes[at + 1] = uint8_t(in.number("stage texture slot", 0, 255));
            m.bytes[at] = uint8_t(in.number("stage mode", 0, kMaxStageMode));
        } else {
            in.error("unknown material field '" + key + "'");
        }
    }
}

void parseCamera(LineReader& in, SourceCamera& c) {
    c.index = int(in.number("camera number", 0, kMaxCameraNumber));
    Once once;
    while (!in.done()) {
        const std::string key = in.word("camera field");
        once.mark(in, key);
        if (key == "zoom") {
            c.words[0] = int16_t(in.number("zoom", kInt16Low, kInt16High));
        } else if (key == "target" || key == "eye") {
            // Target fills words 1 to 3 and eye words 4 to 6, between zoom in word 0 and roll in
            // word 7. Fields not given stay zero.
            const int at = key == "target" ? 1 : 4;
            for (int i = 0; i < 3; ++i)
                c.words[at + i] = int16_t(in.number("coordinate", kInt16Low, kInt16High));
        } else if (key == "roll") {
            c.words[7] = int16_t(in.number("roll", kInt16Low, kInt16High));
        } else {
            in.error("unknown camera field '" + key + "'");
        }
    }
}

// The kind comes first and is required. Every other field is optional and keeps its zero from
// SourceObject, which is what lets writeObject leave zero fields out. Material, texture and parent
// are checked only to fit a byte, not to refer to something that exists.
void parseObject(LineReader& in, SourceObject& o) {
    o.kind = named(in, kObjectKinds);
    Once once;
    auto int16s = [&](int* out, const char* what) {
        for (int i = 0; i < 3; ++i) out[i] = int(in.number(what, kInt16Low, kInt16High));
    };
    auto byte = [&](const char* what) { return int(in.number(what, 0, 255)); };
    while (!in.done()) {
        const std::string key = in.word("object field");
        once.mark(in, key);
        if (key == "pos")
            int16s(o.pos, "position");
        else if (key == "size")
            int16s(o.size, "size");
        else if (key == "grid") {
            o.columns = byte("columns");
            o.rows = byte("rows");
        } else if (key == "repeat") {
            o.repeatU = byte("texture repeat");
            o.repeatV = byte("texture repeat");
        } else if (key == "material")
            o.material = byte("material");
        else if (key == "texture")
            o.texture = byte("texture slot");
        else if (key == "blend")
            o.blend = named(in, kBlendModes);
        else if (key == "normal")
            o.normal = named(in, kNormalModes);
        else if (key == "parent")
            o.parent = byte("parent");
        else if (key == "link")
            o.link = int(in.number("link type", 0, kMaxLinkType));
        else
            in.error("unknown object field '" + key + "'");
    }
}

void parseReplicator(LineReader& in, SourceObject& o) {
    // A nonzero line number is the sign that the object has a replicator, so it is tested before
    // it is set. Fields left out stay zero.
    if (o.replicatorLine) in.error("the object has a replicate line already");
    o.replicatorLine = in.line();
    o.replicatorMode = named(in, kReplicatorModes);
    Once once;
    while (!in.done()) {
        const std::string key = in.word("replicate field");
        once.mark(in, key);
        if (key == "copies")
            o.copies = int(in.number("copies", 0, 255));
        else if (key == "spacing")
            o.spacing = int(in.number("spacing", kInt16Low, kInt16High));
        else if (key == "seed")
            o.seed = int(in.number("seed", kInt16Low, kInt16High));
        else
            in.error("unknown replicate field '" + key + "'");
    }
}

// Parameters go by position, while 'over' with its time may stand anywhere among them: the values
// 1 over 0:02.000 3 give params 1 and 3.
SourceAction parseAction(LineReader& in) {
    SourceAction a;
    a.line = in.line();
    a.type = named(in, kActionTypes);
    int params = 0;
    bool duration = false;
    while (!in.done()) {
        if (in.peekWord("over")) {
            if (duration) in.error("'over' given twice");
            in.word("over");
            a.duration = parseTime(in, "duration");
            duration = true;
        } else {
            // Tested before the write, so the index stays within the six entries; unused ones
            // remain zero.
            if (params == 6) in.error("an action has at most 6 parameters");
            a.params[params++] = int(in.number("parameter", 0, 255));
        }
    }
    return a;
}

}  // namespace

// Works line by line with at most one open block; blocks do not nest. A line inside a block
// belongs to the last element of the matching vector, so the opening statement must append that
// element before it sets block. An error throws, so a half-filled source is not returned.
ContentSource parseContent(const std::string& text, const std::string& file) {
    ContentSource source;
    enum Block { kNone, kTexture, kScene, kEvent } block = kNone;
    int blockLine = 0;
    LineTokenizer lines(text, file);
    for (SourceLine line; lines.next(line);) {
        LineReader in(line, file);
        const Token* first = in.peek();
        // The token is used without a null test, so next() has to hand out only lines with at
        // least one token.
        if (first->kind != Token::kWord)
            in.error("a line starts with a keyword, not '" + first->text + "'");
        // Handled ahead of the block branches, so 'end' closes all three kinds alike and is not
        // taken for an operator, scene line or action.
        if (in.peekWord("end")) {
            in.word("end");
            in.expectEnd();
            if (block == kNone) in.error("'end' outside a block");
            block = kNone;
            continue;
        }
        if (block == kTexture) {
            source.textures.back().ops.push_back(parseOperator(in));
            continue;
        }
        if (block == kScene) {
            SourceScene& s = source.scenes.back();
            const std::string key = in.word("scene line");
            if (key == "object") {
                s.objects.emplace_back();
                s.objects.back().line = in.line();
                parseObject(in, s.objects.back());
            } else if (key == "modifier" || key == "replicate") {
                // These lines attach to the latest object of the scene, so their place in the text
                // decides which object they change.
                if (s.objects.empty()) in.error("'" + key + "' before the first object");
                SourceObject& o = s.objects.back();
                if (key == "replicate") {
                    parseReplicator(in, o);
                } else {
                    SourceModifier m;
                    m.line = in.line();
                    m.type = named(in, kModifierTypes);
                    // Takes up to five values. Missing ones stay zero, and a sixth is left for
                    // expectEnd() to refuse.
                    for (int i = 0; i < 5 && !in.done(); ++i)
                        m.p[i] = int(in.number("modifier parameter", kInt16Low, kInt16High));
                    in.expectEnd();
                    o.modifiers.push_back(m);
                }
            } else {
                in.error("expected object, modifier, replicate or end, found '" + key + "'");
            }
            continue;
        }
        if (block == kEvent) {
            source.events.back().actions.push_back(parseAction(in));
            continue;
        }
        const std::string key = in.word("statement");
        if (key == "texture") {
            source.textures.emplace_back();
            source.textures.back().line = in.line();
            parseTextureHeader(in, source.textures.back());
            block = kTexture;
        } else if (key == "scene") {
            in.expectEnd();
            source.scenes.emplace_back();
            source.scenes.back().line = in.line();
            block = kScene;
        } else if (key == "event") {
            source.events.emplace_back();
            source.events.back().line = in.line();
            source.events.back().time = parseTime(in, "event time");
            in.expectEnd();
            block = kEvent;
        } else if (key == "material") {
            source.materials.emplace_back();
            source.materials.back().line = in.line();
            parseMaterial(in, source.materials.back());
        } else if (key == "camera") {
            source.cameras.emplace_back();
            source.cameras.back().line = in.line();
            parseCamera(in, source.cameras.back());
        } else if (key == "textureListCount") {
            // The line number records that the statement was given, so an explicit count of 0
            // differs from none. The count is a long long because its limit, 4294967295, does not
            // fit a 32-bit int.
            if (source.textureListCountLine) in.error("textureListCount given twice");
            source.textureListCountLine = in.line();
            source.textureListCount = in.number("textureListCount", 0, 0xffffffffLL);
            in.expectEnd();
        } else {
            in.error("unknown statement '" + key + "'");
        }
        // Lines inside a block continue the loop earlier, so this keeps the line of the latest
        // top-level statement. If the text ends inside a block, that is the line that opened it.
        blockLine = in.line();
    }
    if (block != kNone) sourceError(file, blockLine, "block without 'end'");
    return source;
}

}  // namespace tool
