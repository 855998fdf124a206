/*
 * Turns a BGRA image into a PNG: the pixels are reordered to RGBA, stb_image_write encodes them
 * into a memory buffer, and the caller's OutputFile receives that buffer. The stb implementation
 * is compiled into this source through the define before its include.
 */
#include "png.h"

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "cli.h"
#include "files.h"

namespace tool {

void writePngBgra(OutputFile& output, const uint8_t* bgra, int width, int height, bool keepAlpha) {
    const std::string& path = output.path();
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i + 0] = bgra[i + 2];
        rgba[i + 1] = bgra[i + 1];
        rgba[i + 2] = bgra[i + 0];
        // Without keepAlpha the stored alpha is ignored and the pixel becomes opaque.
        rgba[i + 3] = keepAlpha ? bgra[i + 3] : 255;
    }
    // Encoded in memory, so every byte of the file goes through one checked write.
    std::vector<uint8_t> png;
    // A captureless lambda, as stb takes a plain function pointer; the buffer travels through
    // context.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4))
        fail(path + ": the PNG could not be encoded");
    output.write(png.data(), png.size());
}

}  // namespace tool
