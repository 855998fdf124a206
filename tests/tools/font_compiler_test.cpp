// The font compiler: the layout of the compiled font, the show's own font, and the
// rejection of malformed glyph art with file:line.
#include "source/font_compiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "source/lexer.h"
#include "texgen/font.h"

namespace {

// A source with every glyph blank except the given art for `special`.
std::string fontSource(char special, const std::string& art) {
    std::string text = "// test font\n";
    for (char c : std::string(texgen::kGlyphCharacters)) {
        text += std::string("glyph ") + c + "\n";
        if (c == special) {
            text += art;
        } else {
            for (int r = 0; r < 16; ++r) text += "................\n";
        }
    }
    return text;
}

int word(const std::vector<uint8_t>& font, int glyph, int row) {
    const uint8_t* p = font.data() + 5 + glyph * 32 + 2 * row;
    return p[0] << 8 | p[1];
}

TEST(FontCompiler, RowsBecomeBigEndianWordsWithTheLeftmostPixelHighest) {
    std::string art = "#..............#\n";  // top row: word 0
    art += ".#######........\n";             // word 1
    for (int r = 2; r < 15; ++r) art += "................\n";
    art += "...............#\n";  // bottom row: word 15
    const auto font = tool::compileFont(fontSource('B', art), "font.txt");
    ASSERT_EQ(font.size(), 1285u);
    const int b = 14 + 1;  // 'B' follows 'A' (glyph 14)
    EXPECT_EQ(word(font, b, 0), 0x8001);
    EXPECT_EQ(word(font, b, 1), 0x7F00);
    EXPECT_EQ(font[5 + b * 32 + 2], 0x7F);  // high byte first
    EXPECT_EQ(word(font, b, 15), 0x0001);
    for (int g = 0; g < 40; ++g)
        for (int r = 0; r < 16; ++r)
            ASSERT_EQ(word(font, g, r), g == b ? word(font, b, r) : 0) << g;
}

TEST(FontCompiler, TheShowFontHasFortyGlyphsInOrder) {
    std::ifstream in(RIZIVIZ_SOURCE_DIR "/data/font.txt");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const auto font = tool::compileFont(text, "font.txt");
    ASSERT_EQ(font.size(), 1285u);
    auto rowsUsed = [&](int glyph) {
        int first = -1, last = -1;
        for (int r = 0; r < 16; ++r)
            if (word(font, glyph, r)) {
                if (first < 0) first = r;
                last = r;
            }
        return std::pair(first, last);
    };
    // Every glyph draws something; '.' sits at the bottom, ',' reaches below it, '!'
    // and the letters span the full height.
    for (int g = 0; g < 40; ++g) EXPECT_GE(rowsUsed(g).first, 0) << g;
    EXPECT_GT(rowsUsed(texgen::glyphNumber('.')).first, 8);
    EXPECT_GT(rowsUsed(texgen::glyphNumber(',')).second, rowsUsed(texgen::glyphNumber('.')).second);
    EXPECT_EQ(rowsUsed(texgen::glyphNumber('!')), rowsUsed(texgen::glyphNumber('H')));
    // 'L' is a left stem and a bottom bar: its last row is wider than its first.
    const int l = texgen::glyphNumber('L');
    const auto [top, bottom] = rowsUsed(l);
    EXPECT_LT(__builtin_popcount(word(font, l, top)), __builtin_popcount(word(font, l, bottom)));
}

TEST(FontCompiler, MalformedArtIsRejectedWithItsLine) {
    struct Case {
        std::string text, message;
    };
    const std::string blank16 = [] {
        std::string s;
        for (int r = 0; r < 16; ++r) s += "................\n";
        return s;
    }();
    const Case cases[] = {
        // Glyph g's line is 2 + 17 g: 'A' (14) at 240, its rows at 241..256; 681 lines.
        {fontSource('A', "................\n..#..x..........\n" + blank16.substr(34)),
         "font.txt:242: a glyph row is 16 characters of '#' and '.'"},
        {fontSource('A', "...\n" + blank16.substr(17)),
         "font.txt:241: a glyph row is 16 characters of '#' and '.'"},
        {fontSource('A', blank16.substr(17)), "font.txt:256: glyph 'A' has only 15 rows"},
        {fontSource('A', blank16) + "glyph a\n", "font.txt:682: 'a' has no glyph"},
        {fontSource('A', blank16) + "glyph A\n",
         "font.txt:682: glyph 'A' already defined at line 240"},
        {fontSource('A', blank16) + "................\n",
         "font.txt:682: pixel row outside a glyph (expected \"glyph C\")"},
        {"glyph !\n" + blank16, "font.txt: glyph '?' is missing"},
    };
    for (const Case& c : cases) {
        try {
            tool::compileFont(c.text, "font.txt");
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const tool::SourceError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
