#include "shell/palette_image.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace shell {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits the text into lines, skipping comments and blank lines.
struct Lines {
    std::string_view rest;
    bool next(std::string_view& line) {
        while (!rest.empty()) {
            const size_t end = std::min(rest.find('\n'), rest.size());
            line = std::string_view(rest.data(), end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.remove_suffix(1);
            if (!line.empty() && line.front() != '#') return true;
        }
        return false;
    }
};

// The decimal number at the start of `text`, and the spaces after it; -1 when there is
// none or it has more than five digits.
int takeNumber(std::string_view& text) {
    int value = 0, digits = 0;
    for (; !text.empty() && text.front() >= '0' && text.front() <= '9'; text.remove_prefix(1))
        if (++digits <= 5) value = value * 10 + (text.front() - '0');
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return digits >= 1 && digits <= 5 ? value : -1;
}

bool decode(std::string_view text, int width, int height, uint8_t* rgba) {
    Lines lines{text};
    std::string_view line;
    if (!lines.next(line)) return false;
    // "W H", nothing else.
    const int w = takeNumber(line), h = takeNumber(line);
    if (w != width || h != height || !line.empty()) return false;
    uint8_t palette[16][3];
    for (int i = 0; i < 16; ++i) {
        if (!lines.next(line) || line.size() != 8 || hexDigit(line[0]) != i || line[1] != ' ')
            return false;
        for (int c = 0; c < 3; ++c) {
            const int hi = hexDigit(line[2 + 2 * c]), lo = hexDigit(line[3 + 2 * c]);
            if (hi < 0 || lo < 0) return false;
            palette[i][c] = uint8_t(hi * 16 + lo);
        }
    }
    for (int y = 0; y < height; ++y) {
        if (!lines.next(line) || line.size() != size_t(width)) return false;
        for (int x = 0; x < width; ++x) {
            const int index = hexDigit(line[x]);
            if (index < 0) return false;
            uint8_t* p = rgba + (size_t(y) * width + x) * 4;
            std::memcpy(p, palette[index], 3);
            p[3] = 255;
        }
    }
    return !lines.next(line);
}

}  // namespace

bool decodePaletteImage(const char* text, size_t size, int width, int height, uint8_t* rgba) {
    // The text ends at a NUL, if one comes first (embedded files carry one).
    if (text && decode(std::string_view(text, strnlen(text, size)), width, height, rgba))
        return true;
    std::memset(rgba, 0, size_t(width) * height * 4);
    return false;
}

}  // namespace shell
