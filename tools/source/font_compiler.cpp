/*
 * Turns a text drawing of glyphs into the binary font: a header, then a fixed-size bitmap for each
 * glyph. One pass over the lines keeps the current glyph and its next row as state; a glyph line
 * opens a glyph and the pixel rows after it fill it from the top. Glyphs may come in any order,
 * since each goes to the place its number gives, but all must be present, complete and defined
 * once.
 */
#include "source/font_compiler.h"

#include <sstream>

#include "source/lexer.h"
#include "texgen/font.h"

namespace tool {

namespace {

// "RZF", glyph count, glyph side: the operator skips it, it only names the format.
constexpr uint8_t kHeader[texgen::kFontHeader] = {'R', 'Z', 'F', texgen::kGlyphCount,
                                                  texgen::kGlyphSide};

}  // namespace

std::vector<uint8_t> compileFont(const std::string& text, const std::string& file) {
    std::vector<uint8_t> font(texgen::kFontBytes, 0);
    std::copy(std::begin(kHeader), std::end(kHeader), font.begin());
    int glyphLine[texgen::kGlyphCount] = {};
    // row starts as if a glyph were complete, so the first glyph line passes the check for missing
    // rows and kGlyphCharacters is not indexed with -1.
    int glyph = -1, row = texgen::kGlyphSide, lineNumber = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        if (line.rfind("glyph ", 0) == 0) {
            if (row < texgen::kGlyphSide)
                sourceError(file, lineNumber,
                            "glyph '" + std::string(1, texgen::kGlyphCharacters[glyph]) +
                                "' has only " + std::to_string(row) + " rows");
            // "glyph " is six characters, so a valid line has exactly seven; a trailing blank
            // makes it fail.
            const int g = line.size() == 7 ? texgen::glyphNumber(line[6]) : -1;
            if (g < 0) sourceError(file, lineNumber, "'" + line.substr(6) + "' has no glyph");
            if (glyphLine[g])
                sourceError(file, lineNumber,
                            "glyph '" + line.substr(6) + "' already defined at line " +
                                std::to_string(glyphLine[g]));
            glyphLine[g] = lineNumber;
            glyph = g;
            row = 0;
            continue;
        }
        if (glyph < 0 || row == texgen::kGlyphSide)
            sourceError(file, lineNumber, "pixel row outside a glyph (expected \"glyph C\")");
        if (line.size() != size_t(texgen::kGlyphSide) ||
            line.find_first_not_of("#.") != std::string::npos)
            sourceError(file, lineNumber, "a glyph row is 16 characters of '#' and '.'");
        // Word r is the r-th row from the top; the operator lays word 0 on the lowest
        // row of its cell, and the content flips the texture afterwards.
        unsigned word = 0;
        // The leftmost pixel ends up in the highest bit: '#' and then fifteen '.' give 0x8000,
        // which is stored high byte first as 0x80, 0x00.
        for (char c : line) word = word << 1 | (c == '#');
        uint8_t* out = font.data() + texgen::kFontHeader + glyph * texgen::kGlyphBytes + 2 * row;
        out[0] = uint8_t(word >> 8);
        out[1] = uint8_t(word);
        ++row;
    }
    // The last glyph has no glyph line after it to trigger the row check, so it is repeated here.
    if (glyph >= 0 && row < texgen::kGlyphSide)
        sourceError(file, lineNumber,
                    "glyph '" + std::string(1, texgen::kGlyphCharacters[glyph]) + "' has only " +
                        std::to_string(row) + " rows");
    for (int g = 0; g < texgen::kGlyphCount; ++g)
        if (!glyphLine[g])
            sourceError(file, 0,
                        std::string("glyph '") + texgen::kGlyphCharacters[g] + "' is missing");
    return font;
}

}  // namespace tool
