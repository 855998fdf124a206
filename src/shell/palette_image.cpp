#include "shell/palette_image.h"

#include <cstdio>
#include <cstring>
#include <string>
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
            const size_t end = rest.find('\n');
            line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.remove_suffix(1);
            if (!line.empty() && line.front() != '#') return true;
        }
        return false;
    }
};

bool decode(std::string_view text, int width, int height, uint8_t* rgba) {
    Lines lines{text};
    std::string_view line;
    if (!lines.next(line)) return false;
    int w = 0, h = 0;
    char tail = 0;
    const std::string header(line);
    if (std::sscanf(header.c_str(), "%d %d %c", &w, &h, &tail) != 2 || w != width || h != height)
        return false;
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
