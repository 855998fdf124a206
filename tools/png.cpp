#include "png.h"

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "cli.h"

namespace tool {

void writePngBgra(const std::string& path, const uint8_t* bgra, int width, int height,
                  bool keepAlpha) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i + 0] = bgra[i + 2];
        rgba[i + 1] = bgra[i + 1];
        rgba[i + 2] = bgra[i + 0];
        rgba[i + 3] = keepAlpha ? bgra[i + 3] : 255;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
        fail("cannot write " + path);
}

}  // namespace tool
