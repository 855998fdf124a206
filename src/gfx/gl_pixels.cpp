// Pixel transfers between the engine's B, G, R, A bytes and the GL (see gl_api.h).
#include <cstring>
#include <vector>

#include "gfx/gl_api.h"

#ifdef __EMSCRIPTEN__
// WebGL 2's getBufferSubData, which emscripten provides without declaring it.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);
#endif

namespace gfx {

namespace {

#ifdef __EMSCRIPTEN__
constexpr GLenum kTransferFormat = GL_RGBA;

// Red and blue trade places: B, G, R, A <-> R, G, B, A.
void swapRedBlue(uint8_t* pixels, size_t bytes) {
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        const uint8_t b = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = b;
    }
}

// Uploads go through one buffer that grows to the largest texture and stays.
const uint8_t* asRgba(const uint8_t* bgra, size_t bytes) {
    static std::vector<uint8_t> rgba;
    if (!bgra) return nullptr;
    if (rgba.size() < bytes) rgba.resize(bytes);
    std::memcpy(rgba.data(), bgra, bytes);
    swapRedBlue(rgba.data(), bytes);
    return rgba.data();
}
#else
constexpr GLenum kTransferFormat = GL_BGRA;

void swapRedBlue(uint8_t*, size_t) {}
const uint8_t* asRgba(const uint8_t* bgra, size_t) {
    return bgra;
}
#endif

size_t byteCount(GLsizei width, GLsizei height) {
    return size_t(width) * size_t(height) * 4;
}

}  // namespace

void texImageBgra(GLint level, GLsizei width, GLsizei height, const uint8_t* pixels) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, kTransferFormat,
                 GL_UNSIGNED_BYTE, asRgba(pixels, byteCount(width, height)));
}

void texSubImageBgra(GLsizei width, GLsizei height, const uint8_t* pixels) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, kTransferFormat, GL_UNSIGNED_BYTE,
                    asRgba(pixels, byteCount(width, height)));
}

void readPixelsBgra(GLsizei width, GLsizei height, uint8_t* out) {
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, kTransferFormat, GL_UNSIGNED_BYTE, out);
    swapRedBlue(out, byteCount(width, height));
}

void readPixelsBgraToPackBuffer(GLsizei width, GLsizei height) {
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, kTransferFormat, GL_UNSIGNED_BYTE, nullptr);
}

void copyPackBufferBgra(uint8_t* out, size_t bytes) {
#ifdef __EMSCRIPTEN__
    // WebGL maps no buffer for reading; it copies out instead.
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(bytes), out);
    swapRedBlue(out, bytes);
#else
    const void* pixels =
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_READ_BIT);
    if (pixels)
        std::memcpy(out, pixels, bytes);
    else
        std::memset(out, 0, bytes);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
#endif
}

}  // namespace gfx
