// Text images: palette, pixels, and the malformed texts that must not decode.
#include "shell/palette_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string palette() {
    std::string p;
    const char* hex = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) p += std::string(1, hex[i]) + " " + std::string(6, hex[i]) + "\n";
    return p;
}

TEST(PaletteImageTest, DecodesPaletteIndicesTopRowFirst) {
    const std::string text = "# a comment\n3 2\r\n" + palette() + "0fA\n\n# between rows\n123\n";
    uint8_t rgba[3 * 2 * 4];
    ASSERT_TRUE(shell::decodePaletteImage(text.data(), text.size(), 3, 2, rgba));
    const uint8_t expected[] = {0x00, 0x00, 0x00, 255, 0xFF, 0xFF, 0xFF, 255,
                                0xAA, 0xAA, 0xAA, 255, 0x11, 0x11, 0x11, 255,
                                0x22, 0x22, 0x22, 255, 0x33, 0x33, 0x33, 255};
    EXPECT_EQ(std::memcmp(rgba, expected, sizeof expected), 0);
}

TEST(PaletteImageTest, StopsAtANul) {
    std::string text = "1 1\n" + palette() + "f\n";
    text += std::string(7, '\0');  // padding after an embedded file
    uint8_t rgba[4];
    EXPECT_TRUE(shell::decodePaletteImage(text.data(), text.size(), 1, 1, rgba));
    EXPECT_EQ(rgba[0], 0xFF);
}

TEST(PaletteImageTest, MalformedTextsClearTheImage) {
    const std::string p = palette();
    const std::string cases[] = {
        "",
        "2 1\n" + p + "00\n",                    // other size
        "1\n" + p + "0\n",                       // height missing
        "1 1 1\n" + p + "0\n",                   // more after the size
        "-1 1\n" + p + "0\n",                    // not a number
        "000001 1\n" + p + "0\n",                // more digits than any size has
        "1 1\n" + p,                             // a row missing
        "1 1\n" + p + "0\n0\n",                  // a row too many
        "1 1\n" + p + "g\n",                     // not a hex digit
        "1 1\n" + p + "00\n",                    // row too long
        "1 1\n" + p.substr(9) + "0\n",           // palette entry 0 missing
        "1 1\n0 12345\n" + p.substr(9) + "0\n",  // short colour
    };
    for (const std::string& text : cases) {
        uint8_t rgba[4] = {1, 2, 3, 4};
        EXPECT_FALSE(shell::decodePaletteImage(text.data(), text.size(), 1, 1, rgba)) << text;
        EXPECT_EQ(rgba[3], 0) << text;
    }
    uint8_t rgba[4];
    EXPECT_FALSE(shell::decodePaletteImage(nullptr, 0, 1, 1, rgba));
}

}  // namespace
