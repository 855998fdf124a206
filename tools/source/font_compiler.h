// The title font's source (data/font.txt): for each of the 40 glyphs a line
// "glyph C" and 16 rows of 16 pixels, '#' set and '.' clear, drawn upright.
// Lines starting with "//" and blank lines are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// The font bytes the text operator reads: a 5-byte header, then the glyphs in glyph
// order. Throws SourceError with "file:line: message".
std::vector<uint8_t> compileFont(const std::string& text, const std::string& file);

}  // namespace tool
