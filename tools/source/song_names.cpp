/*
 * Translates between the song's bytes and the way its source spells them, and builds the name
 * lists that error messages show. parseCell and cellName cover pattern cells in both directions,
 * and valueName spells a parameter byte by its catalogue names. None of them throws an error of
 * its own: -1 or an empty string says that there is no such byte or spelling, and the caller
 * reports it. checkSong uses that empty result of valueName as its test for valid values.
 */
#include "source/song_names.h"

namespace tool {

namespace {

constexpr const char* kNoteNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};
constexpr int kLowestNamedNote = 24;  // C-0
constexpr char kHex[] = "0123456789ABCDEF";

// Takes both letter cases. The -1 for a bad digit cannot be mistaken for a byte, which is 0..255.
int hexByte(char hi, char lo) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    const int h = digit(hi), l = digit(lo);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

std::string hexCell(char prefix, uint8_t b) {
    return std::string{prefix, kHex[b >> 4], kHex[b & 15]};
}

// Null entries are gaps and are skipped. The text starts with the two characters " (", so a longer
// one already holds a name and needs a comma; without names the result is " ()".
std::string list(const char* const* names, int count) {
    std::string s = " (";
    for (int i = 0; i < count; ++i) {
        if (!names[i]) continue;
        if (s.size() > 2) s += ", ";
        s += names[i];
    }
    return s + ")";
}

}  // namespace

int parseCell(const std::string& cell) {
    if (cell.size() != 3) return -1;
    if (cell == "...") return synth::kHoldByte;
    // Must come before the '=' branch, which would look for hex digits in "==" and refuse the
    // cell.
    if (cell == "===") return synth::kReleaseByte;
    if (cell[0] == '=') {
        const int b = hexByte(cell[1], cell[2]);
        // Also refuses the -1 of hexByte, as does the lower bound for '$' below.
        return b >= 0x80 ? b : -1;
    }
    if (cell[0] == '$') {
        const int b = hexByte(cell[1], cell[2]);
        return b >= 2 && b < kLowestNamedNote ? b : -1;
    }
    if (cell[2] < '0' || cell[2] > '9') return -1;
    for (int semitone = 0; semitone < 12; ++semitone) {
        if (cell.compare(0, 2, kNoteNames[semitone]) != 0) continue;
        // A-4 is 24 + 12 * 4 + 9 = 81. The highest note is G-8, 24 + 96 + 7 = 127; G#8 would be
        // 128, which is already a release byte.
        const int note = kLowestNamedNote + 12 * (cell[2] - '0') + semitone;
        return note <= 127 ? note : -1;
    }
    return -1;
}

std::string cellName(uint8_t b) {
    if (b == synth::kHoldByte) return "...";
    if (b == synth::kReleaseByte) return "===";
    if (b >= 0x80) return hexCell('=', b);
    if (b < kLowestNamedNote) return hexCell('$', b);
    // The remainder gives the semitone because 24 is a multiple of 12. For 81 it is 9, "A-", and
    // (81 - 24) / 12 gives octave 4.
    return std::string(kNoteNames[b % 12]) + char('0' + (b - kLowestNamedNote) / 12);
}

std::string valueName(const synth::ParamInfo& param, uint8_t value) {
    if (!param.values) return "";
    const bool bits =
        param.kind == synth::ParamKind::kFlags || param.kind == synth::ParamKind::kMode;
    if (!bits) {
        for (const synth::NamedValue* v = param.values; v->name; ++v)
            if (v->value == value) return v->name;
        return "";
    }
    std::string name;
    // Holds the bits that no name has covered yet. If one remains, the value has no spelling;
    // neither has 0, which matches no name.
    int left = value;
    for (const synth::NamedValue* v = param.values; v->name; ++v) {
        if (!(value & v->value)) continue;
        name += name.empty() ? v->name : std::string("+") + v->name;
        left &= ~v->value;
    }
    return left || name.empty() ? "" : name;
}

std::string unitNameList() {
    const char* names[synth::kUnitKinds] = {};
    // Slot 0 stays null, so list leaves it out.
    for (int op = 1; op < synth::kUnitKinds; ++op) names[op] = synth::kUnitTable[op].name;
    return list(names, synth::kUnitKinds);
}

std::string paramList(const synth::UnitInfo& unit) {
    const char* names[synth::kRegisters] = {};
    for (int p = 0; p < unit.paramCount; ++p) names[p] = unit.params[p].name;
    return list(names, unit.paramCount);
}

std::string valueList(const synth::ParamInfo& param) {
    const char* names[32] = {};
    int n = 0;
    for (const synth::NamedValue* v = param.values; v && v->name && n < 32; ++v)
        names[n++] = v->name;
    return list(names, n);
}

std::string wordList(const synth::UnitInfo& unit) {
    return list(unit.words, synth::kWordsPerUnit) + " or 0..7";
}

}  // namespace tool
