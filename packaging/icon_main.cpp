// riziviz-icon: the player's icon (a 32 x 32 text palette image) as the PNG files of a
// desktop icon theme, DIR/NxN/apps/riziviz.png for each size N given.
//   riziviz-icon ICON.txt DIR N...
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "files.h"
#include "png.h"
#include "shell/palette_image.h"

namespace {

constexpr int kIconSize = 32;

// Each target pixel averages the source pixels it covers, weighted by the area covered:
// whole multiples repeat the pixels exactly, smaller and odd sizes blend them evenly.
// Returns B, G, R, A bytes, the order the PNG writer takes.
std::vector<uint8_t> resample(const std::vector<uint8_t>& rgba, int size) {
    const double step = double(kIconSize) / size;  // source pixels per target pixel
    std::vector<uint8_t> bgra(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {};
            const double top = y * step, bottom = (y + 1) * step;
            const double left = x * step, right = (x + 1) * step;
            for (int sy = int(top); sy < kIconSize && sy < bottom; ++sy) {
                const double h = std::min(sy + 1.0, bottom) - std::max(double(sy), top);
                for (int sx = int(left); sx < kIconSize && sx < right; ++sx) {
                    const double w = std::min(sx + 1.0, right) - std::max(double(sx), left);
                    const uint8_t* p = &rgba[(size_t(sy) * kIconSize + sx) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += h * w * p[c];
                }
            }
            uint8_t* out = &bgra[(size_t(y) * size + x) * 4];
            const int order[4] = {2, 1, 0, 3};
            for (int c = 0; c < 4; ++c)
                out[c] =
                    uint8_t(std::lround(std::clamp(sum[order[c]] / (step * step), 0.0, 255.0)));
        }
    return bgra;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) tool::fail("usage: riziviz-icon ICON.txt DIR N...");
    const std::vector<uint8_t> text = tool::readFile(argv[1], tool::kMaxSourceBytes);
    std::vector<uint8_t> rgba(kIconSize * kIconSize * 4);
    if (!shell::decodePaletteImage(reinterpret_cast<const char*>(text.data()), text.size(),
                                   kIconSize, kIconSize, rgba.data()))
        tool::fail(std::string(argv[1]) + " is not a 32 x 32 palette image");
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) tool::fail(std::string("bad icon size ") + argv[i]);
        const std::string side = std::to_string(size);
        const std::filesystem::path dir =
            std::filesystem::path(argv[2]) / (side + "x" + side) / "apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error) tool::fail(dir.string() + ": " + error.message());
        tool::OutputFile png((dir / "riziviz.png").string());
        tool::writePngBgra(png, resample(rgba, size).data(), size, size);
        png.commit();
    }
    return 0;
}
