// The GL the backend draws with: OpenGL 3.3 core through our loader on the desktop, or
// WebGL 2 (OpenGL ES 3.0) in a browser. What WebGL lacks is made up for in the backend.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include "platform/gl_loader.h"
#endif

#include <cstdint>

namespace gfx {

// The size argument for the vertex colour's four bytes (B, G, R, A): desktop GL swaps
// them into r, g, b, a as it fetches; WebGL cannot, so its shaders swap them.
#ifdef __EMSCRIPTEN__
constexpr GLint kColourAttributeSize = 4;
#else
constexpr GLint kColourAttributeSize = GL_BGRA;
#endif

// Depth clear value and depth range: WebGL has only the single-precision forms.
inline void clearDepth(double depth) {
#ifdef __EMSCRIPTEN__
    glClearDepthf(float(depth));
#else
    glClearDepth(depth);
#endif
}
inline void depthRange(double nearZ, double farZ) {
#ifdef __EMSCRIPTEN__
    glDepthRangef(float(nearZ), float(farZ));
#else
    glDepthRange(nearZ, farZ);
#endif
}

// Pixel transfers in the engine's byte order (B, G, R, A). WebGL has no BGRA transfer
// format: there the bytes travel as RGBA with red and blue swapped on the CPU.
void texImageBgra(GLint level, GLsizei width, GLsizei height, const uint8_t* pixels);
void texSubImageBgra(GLsizei width, GLsizei height, const uint8_t* pixels);
// From the bound read framebuffer, bottom row first.
void readPixelsBgra(GLsizei width, GLsizei height, uint8_t* out);
// Into the bound pixel pack buffer; copyPackBufferBgra takes it out again (bound, `bytes` long).
void readPixelsBgraToPackBuffer(GLsizei width, GLsizei height);
void copyPackBufferBgra(uint8_t* out, size_t bytes);

}  // namespace gfx
