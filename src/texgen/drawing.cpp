// Drawing operators: rectangle, disc, text, hash grain and sparkles.
#include <algorithm>
#include <cmath>

#include "texgen/font.h"
#include "texgen/layer_access.h"
#include "texgen/operators.h"

namespace texgen {

namespace {

inline void setColour(uint8_t* pixel, uint8_t red, uint8_t green, uint8_t blue) {
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
}

inline void setGrey(uint8_t* pixel, uint8_t v) {
    pixel[0] = pixel[1] = pixel[2] = v;
}

}  // namespace

void rectangle(OperatorRecord& op) {
    const int n = gen.textureSize;
    const int* a = op.opArgs;
    copyPrevious(op);
    // Scaled by 255, so a1 = 255 is x = N; C division truncates negative values up.
    const int x0 = (a[0] - a[2] / 2) * n / 255, y0 = (a[1] - a[3] / 2) * n / 255;
    const int w = n * a[2] / 255, h = n * a[3] / 255;
    const int left = std::max(x0, 0), right = std::min(x0 + w, n);
    const int top = std::max(y0, 0), bottom = std::min(y0 + h, n);
    for (int y = top; y < bottom; ++y) {
        uint8_t* row = op.currentLayer + size_t(y) * n * 4;
        for (int x = left; x < right; ++x) setColour(row + 4 * x, a[4], a[5], a[6]);
    }
}

void disc(OperatorRecord& op) {
    const int n = gen.textureSize;
    const int* a = op.opArgs;
    copyPrevious(op);
    const int cx = n * a[0] / 255, cy = n * a[1] / 255, r = n * a[2] / 255;
    const int left = std::max(cx - r, 0), right = std::min(cx + r, n);
    const int top = std::max(cy - r, 0), bottom = std::min(cy + r, n);
    for (int y = top; y < bottom; ++y) {
        uint8_t* row = op.currentLayer + size_t(y) * n * 4;
        for (int x = left; x < right; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
                setColour(row + 4 * x, a[3], a[4], a[5]);
    }
}

namespace {

// The cell spans columns x + 1 .. x + 16 and rows y + 1 .. y + 16. A pixel is
// addressed as row * N + column, so column N wraps to the start of the next row;
// whatever lands past the layer is dropped.
void drawGlyph(uint8_t* out, int n, int glyph, int x, int y) {
    if (x > n - kGlyphSide) return;
    y = std::min(y, n - kGlyphSide);
    const uint8_t* words = gen.fontData + kFontHeader + glyph * kGlyphBytes;
    const size_t pixels = size_t(n) * n;
    for (int r = 0; r < kGlyphSide; ++r) {
        const unsigned word = unsigned(words[2 * r]) << 8 | words[2 * r + 1];
        const size_t rowStart = size_t(y + kGlyphSide - r) * n;
        for (int b = 0; b < kGlyphSide; ++b) {
            if (!(word >> b & 1)) continue;
            const size_t p = rowStart + size_t(x + kGlyphSide - b);
            if (p < pixels) setGrey(out + 4 * p, 255);
        }
    }
}

}  // namespace

void text(OperatorRecord& op) {
    const int n = gen.textureSize;
    copyPrevious(op);
    int x = n * op.opArgs[0] / 256;
    const int y = n * op.opArgs[1] / 256;
    // Characters without a glyph draw nothing, like a space, and still advance.
    for (int i = 0; i < kMaxTextLength && op.opText[i]; ++i) {
        const int glyph = glyphNumber(op.opText[i]);
        if (glyph >= 0) drawGlyph(op.currentLayer, n, glyph, x, y);
        x += op.opArgs[2];
    }
}

namespace {

// The grain hash of pixel p before its low byte is taken:
// sin(97p) * sin(47p) * sin(22p) * 32768.
inline double grainValue(double s97, double s47, double s22) {
    return s97 * s47 * s22 * 32768;
}

// Sines of a * p for consecutive p, by rotation from an exact start. The error stays
// below 1e-13 over one block, far inside the margin grain() allows before it falls
// back to the library sine.
struct SineWalk {
    double s, c, stepSin, stepCos;
    void start(double a, double p) {
        s = std::sin(a * p);
        c = std::cos(a * p);
    }
    void next() {
        const double nextS = s * stepCos + c * stepSin;
        c = c * stepCos - s * stepSin;
        s = nextS;
    }
};

constexpr int kGrainBlock = 64;
// Hash values closer than this to an integer are recomputed with the library sine.
constexpr double kGrainMargin = 1e-6;

}  // namespace

void grain(OperatorRecord& op) {
    const size_t pixels = layerBytes() / 4;
    const int amount = op.opArgs[0];
    copyPrevious(op);
    uint8_t* out = op.currentLayer;
    SineWalk w97{0, 0, std::sin(97.0), std::cos(97.0)};
    SineWalk w47{0, 0, std::sin(47.0), std::cos(47.0)};
    SineWalk w22{0, 0, std::sin(22.0), std::cos(22.0)};
    for (size_t block = 0; block < pixels; block += kGrainBlock) {
        w97.start(97, double(block));
        w47.start(47, double(block));
        w22.start(22, double(block));
        const size_t end = std::min(block + kGrainBlock, pixels);
        for (size_t p = block; p < end; ++p) {
            double value = grainValue(w97.s, w47.s, w22.s);
            const double magnitude = std::fabs(value);
            const double fraction = magnitude - std::floor(magnitude);
            if (fraction < kGrainMargin || fraction > 1 - kGrainMargin) {
                const double q = double(p);
                value = grainValue(std::sin(97 * q), std::sin(47 * q), std::sin(22 * q));
            }
            const int h = int(uint8_t(int32_t(value)));
            const int v = h * amount / 255;
            uint8_t* pixel = out + 4 * p;
            for (int c = 0; c < 3; ++c) pixel[c] = uint8_t(std::min(pixel[c] + v, 255));
            w97.next();
            w47.next();
            w22.next();
        }
    }
}

void sparkles(OperatorRecord& op) {
    const int n = gen.textureSize;
    copyPrevious(op);
    for (int i = 0; i < op.opArgs[0]; ++i) {
        const int column = int(uint8_t(int32_t(std::sin(double(i)) * 32768))) * n / 256;
        const int row = int(uint8_t(int32_t(std::cos(double(i)) * 32768))) * n / 256;
        setGrey(op.currentLayer + (size_t(row) * n + column) * 4, uint8_t(op.opArgs[1]));
    }
}

}  // namespace texgen
