// The bitmap font of the text operator: a 5-byte header, then 40 glyphs of 16 rows,
// each row one big-endian 16-bit word whose most significant bit is the leftmost
// column. The operator lays word 0 on the lowest row of its cell.
#pragma once

#include <cstdint>

#include "texgen/generator.h"

namespace texgen {

constexpr int kGlyphSide = 16;
constexpr int kGlyphBytes = kGlyphSide * 2;
// The characters that have a glyph, in glyph order.
constexpr char kGlyphCharacters[] = "!?.,0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
static_assert(sizeof kGlyphCharacters - 1 == kGlyphCount);
static_assert(kFontHeader + kGlyphCount * kGlyphBytes == kFontBytes);

// The glyph number of a character, or -1 (space and characters without a glyph).
inline int glyphNumber(char c) {
    for (int g = 0; g < kGlyphCount; ++g)
        if (kGlyphCharacters[g] == c) return g;
    return -1;
}

}  // namespace texgen
