// riziviz-tool sheet: a contact sheet of the show, one small frame every few
// seconds, each labelled with its show time in the title font.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "capture/show_runner.h"
#include "cli.h"
#include "png.h"
#include "progress.h"
#include "texgen/font.h"

namespace tool {

namespace {

const char kUsage[] =
    "usage: riziviz-tool sheet -o FILE.png [--every S] [--size WxH] [--columns N]\n"
    "                          [--from S] [--to S] [--fps N] [--content BLOB]\n"
    "Renders a frame every S seconds of the show (default 10) without a window, as\n"
    "`frame --time` would (each the nearest frame of a video at --fps, every frame\n"
    "before it replayed), and lays them out in rows with their show times.\n"
    "  --size WxH      size of one frame (default 240x180)\n"
    "  --columns N     frames per row (default 5)\n"
    "  --from, --to S  show seconds covered (default 0 to 138)\n"
    "  --fps N         the frame rate the history is built at (default 60)\n"
    "  --content BLOB  compiled content file instead of the built-in show\n";

constexpr int kMargin = 8;
constexpr int kLabelHeight = kMargin + texgen::kGlyphSide;
constexpr int kAdvance = 14;  // glyph cells are 16 wide; the strokes leave 2 columns free
constexpr uint32_t kBackground = 0xFF202020;  // dark grey, opaque (bytes B, G, R, A)
constexpr uint32_t kInk = 0xFFFFFFFF;

struct Sheet {
    int width, height;
    std::vector<uint8_t> bgra;

    void put(int x, int y, uint32_t colour) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::memcpy(&bgra[(size_t(y) * width + x) * 4], &colour, 4);
    }
};

// One glyph of the title font with its top-left corner at (x, y): word r is the
// r-th row from the top (the text operator lays it bottom-up and the content flips
// its texture), the leftmost column in the most significant bit.
void drawGlyph(Sheet& sheet, const uint8_t* font, int glyph, int x, int y) {
    const uint8_t* words = font + texgen::kFontHeader + glyph * texgen::kGlyphBytes;
    for (int r = 0; r < texgen::kGlyphSide; ++r) {
        const unsigned word = unsigned(words[2 * r]) << 8 | words[2 * r + 1];
        for (int b = 0; b < texgen::kGlyphSide; ++b)
            if (word >> b & 1) sheet.put(x + texgen::kGlyphSide - 1 - b, y + r, kInk);
    }
}

void drawText(Sheet& sheet, const uint8_t* font, const char* text, int x, int y) {
    for (; *text; ++text, x += kAdvance) {
        const int glyph = texgen::glyphNumber(*text);
        if (glyph >= 0) drawGlyph(sheet, font, glyph, x, y);
    }
}

// "12.5 SEC": show seconds to a tenth (the font has no colon, and a bare "S"
// would read as a 5).
std::string timeLabel(uint32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u SEC", ms / 1000, ms % 1000 / 100);
    return text;
}

}  // namespace

int runSheet(int argc, char** argv) {
    const Args args = parseArgs(
        argc, argv, 1, {"every", "size", "columns", "from", "to", "fps", "content"}, {"help"});
    const std::string problem =
        args.has("output") ? unexpectedArgument(args, 0) : "missing -o FILE.png";
    if (const int status = usageStatus(args, kUsage, problem); status >= 0) return status;
    int width = 240, height = 180;
    if (args.has("size")) parseSize(args.get("size"), width, height);
    const double every = args.seconds("every", 10.0);
    const double from = args.seconds("from", 0.0), to = args.seconds("to", kShowEndSeconds);
    const long columns = args.integer("columns", 5);
    FrameGrid grid;
    grid.fps = int(args.integer("fps", 60));
    if (!(every >= 0.001)) fail("--every must be at least 0.001 seconds");
    if (!(from >= 0 && to <= 24 * 3600.0 && from < to))
        fail("--from must be below --to, both 0 to 24 hours");
    if (columns < 1 || columns > 100) fail("--columns must be 1 to 100");
    if (grid.fps < 1 || grid.fps > 1000) fail("--fps must be 1 to 1000");
    const long count = long(std::ceil((to - from) / every - 1e-9));
    if (count > 1000) fail("more than 1000 frames: choose a larger --every");

    const long rows = (count + columns - 1) / columns;
    Sheet sheet;
    sheet.width = kMargin + int(std::min(count, columns)) * (width + kMargin);
    sheet.height = kMargin + int(rows) * (height + kLabelHeight + kMargin);
    if (int64_t(sheet.width) * sheet.height > (int64_t(1) << 28))
        fail("the sheet would be too large");
    sheet.bgra.resize(size_t(sheet.width) * sheet.height * 4);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) sheet.put(x, y, kBackground);

    const ShowData data = readShowData(args.get("content"), "");
    // The place is checked before the frames are drawn.
    OutputFile output(args.get("output"));
    loadShow(data, nullptr, width, height, gfx::D3DMULTISAMPLE_NONE);
    startShow();
    std::vector<uint8_t> frame;
    Progress progress("sheet", uint64_t(count), "frames");
    for (long i = 0; i < count; ++i) {
        const uint32_t ms =
            gridTimeMs(grid.fps, nearestGridFrame(from + double(i) * every, grid.fps));
        drawShowFrame(grid, ms);
        readFrame(frame);
        const int left = kMargin + int(i % columns) * (width + kMargin);
        const int top = kMargin + int(i / columns) * (height + kLabelHeight + kMargin);
        for (int y = 0; y < height; ++y)
            std::memcpy(&sheet.bgra[(size_t(top + y) * sheet.width + left) * 4],
                        &frame[size_t(y) * width * 4], size_t(width) * 4);
        drawText(sheet, texgen::gen.fontData, timeLabel(ms).c_str(), left,
                 top + height + kMargin / 2);
        progress.update(uint64_t(i + 1));
    }
    progress.finish();
    unloadShow();
    writePngBgra(output, sheet.bgra.data(), sheet.width, sheet.height, false);
    output.commit();
    std::printf("%ld frames written to %s\n", count, args.get("output").c_str());
    return 0;
}

}  // namespace tool
