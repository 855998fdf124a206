// The back buffer, an offscreen framebuffer in GL's usual bottom-up orientation: clears
// limited to the viewport, presenting to the window, reading the frame back top row
// first, and copying it into a texture whose row 0 is the top of the picture.
#include <algorithm>
#include <cstring>

#include "gfx/gl_backend.h"

namespace gfx {

namespace {

GLuint renderbuffer(GLenum format, int width, int height, int samples) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    ++gpuCounts.objectsCreated;
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return id;
}

// The samples per pixel the bound renderbuffer really got (the GL may round a count up).
int boundSamples() {
    GLint samples = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    return samples;
}

GLuint framebuffer(GLuint colour, GLuint depth) {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    ++gpuCounts.objectsCreated;
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    if (depth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth);
    return id;
}

bool complete() {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// A device rectangle (top-left origin, right and bottom exclusive) clipped to bounds.
RECT clipRect(const RECT* rect, RECT bounds) {
    if (!rect) return bounds;
    RECT r = {std::max(rect->left, bounds.left), std::max(rect->top, bounds.top),
              std::min(rect->right, bounds.right), std::min(rect->bottom, bounds.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

}  // namespace

bool createBackBuffer(BackBuffer& buffer, int width, int height, int samples, bool depth) {
    buffer.width = width;
    buffer.height = height;
    buffer.rowSwap.assign(size_t(width) * 4, 0);
    buffer.colour = renderbuffer(kBackBufferColourFormat, width, height, samples);
    buffer.samples = boundSamples();
    // The count asked for is the count used, or no back buffer.
    if (buffer.samples != samples) return false;
    if (depth) {
        buffer.depth = renderbuffer(kBackBufferDepthFormat, width, height, samples);
        if (boundSamples() != samples) return false;
    }
    if (buffer.samples > 0) {
        buffer.resolveColour = renderbuffer(kBackBufferColourFormat, width, height, 0);
        buffer.resolveFbo = framebuffer(buffer.resolveColour, 0);
        if (!complete()) return false;
    }
    buffer.fbo = framebuffer(buffer.colour, buffer.depth);
    if (!complete()) return false;
    glGenFramebuffers(1, &buffer.copyFbo);
    ++gpuCounts.objectsCreated;
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.fbo);
    return true;
}

void destroyBackBuffer(BackBuffer& buffer) {
    const GLuint framebuffers[3] = {buffer.fbo, buffer.resolveFbo, buffer.copyFbo};
    const GLuint renderbuffers[3] = {buffer.colour, buffer.depth, buffer.resolveColour};
    glDeleteFramebuffers(3, framebuffers);
    glDeleteRenderbuffers(3, renderbuffers);
    if (buffer.readBuffers[0]) glDeleteBuffers(kFrameReadsInFlight, buffer.readBuffers);
    buffer = BackBuffer();
}

GLuint resolveBackBuffer(BackBuffer& buffer) {
    if (buffer.samples == 0) return buffer.fbo;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffer.resolveFbo);
    glBlitFramebuffer(0, 0, buffer.width, buffer.height, 0, 0, buffer.width, buffer.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.fbo);
    return buffer.resolveFbo;
}

void backendClear(Backend& backend, const DeviceState& state, DWORD rectCount, const RECT* rects,
                  DWORD flags, D3DCOLOR colour, float z) {
    makeCurrent(backend);
    BackBuffer& buffer = backend.backBuffer;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
    if (buffer.depth && (flags & D3DCLEAR_ZBUFFER)) mask |= GL_DEPTH_BUFFER_BIT;
    if (buffer.depth && (flags & D3DCLEAR_STENCIL)) mask |= GL_STENCIL_BUFFER_BIT;
    if (!mask) return;
    glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                 float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
    // Depths outside 0..1 (the frame clears with 8.0) saturate to the far end.
    clearDepth(std::clamp(double(z), 0.0, 1.0));
    glClearStencil(0);
    // Clears ignore the write masks; the next draw restores them from the render states.
    GlState& gl = backend.gl;
    setColorMask(gl, true, true, true, true);
    setDepthMask(gl, true);
    const D3DVIEWPORT9& vp = state.viewport;
    const RECT viewport = {int32_t(vp.X), int32_t(vp.Y), int32_t(vp.X + vp.Width),
                           int32_t(vp.Y + vp.Height)};
    const RECT target = {0, 0, buffer.width, buffer.height};
    const RECT area = clipRect(&viewport, target);
    const DWORD count = rectCount ? rectCount : 1;
    for (DWORD i = 0; i < count; ++i) {
        const RECT r = rectCount ? clipRect(&rects[i], area) : area;
        if (r.right <= r.left || r.bottom <= r.top) continue;
        // A clear of the whole target goes without a scissor, which GL clears fastest.
        const bool whole =
            r.left == 0 && r.top == 0 && r.right == buffer.width && r.bottom == buffer.height;
        setScissorTest(gl, !whole);
        if (!whole) glScissor(r.left, buffer.height - r.bottom, r.right - r.left, r.bottom - r.top);
        glClear(mask);
    }
    setScissorTest(gl, false);
}

void backendPresent(Backend& backend) {
    makeCurrent(backend);
    BackBuffer& buffer = backend.backBuffer;
    if (!backend.context.window) {
        // Nothing to show; start drawing what is queued.
        glFlush();
        return;
    }
    const GLuint source = resolveBackBuffer(buffer);
    int width = 0, height = 0;
    windowDrawableSize(backend.context, &width, &height);
    setColorMask(backend.gl, true, true, true, true);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool sameSize = width == buffer.width && height == buffer.height;
    glBlitFramebuffer(0, 0, buffer.width, buffer.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    swapWindow(backend.context);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.fbo);
}

void backendReadBackBuffer(Backend& backend, uint8_t* out) {
    makeCurrent(backend);
    BackBuffer& buffer = backend.backBuffer;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveBackBuffer(buffer));
    readPixelsBgra(buffer.width, buffer.height, out);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.fbo);
    // GL's rows come bottom-up; the lock hands out the top row first.
    const size_t pitch = size_t(buffer.width) * 4;
    uint8_t* row = buffer.rowSwap.data();
    for (int top = 0, bottom = buffer.height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row, out + top * pitch, pitch);
        std::memcpy(out + top * pitch, out + bottom * pitch, pitch);
        std::memcpy(out + bottom * pitch, row, pitch);
    }
}

void backendStartFrameRead(Backend& backend) {
    makeCurrent(backend);
    BackBuffer& buffer = backend.backBuffer;
    const GLsizeiptr bytes = GLsizeiptr(buffer.width) * buffer.height * 4;
    // Made on first use: only exports read frames this way.
    if (!buffer.readBuffers[0]) {
        glGenBuffers(kFrameReadsInFlight, buffer.readBuffers);
        for (GLuint id : buffer.readBuffers) {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, id);
            glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveBackBuffer(buffer));
    glBindBuffer(GL_PIXEL_PACK_BUFFER,
                 buffer.readBuffers[buffer.readsStarted++ % kFrameReadsInFlight]);
    // Into the pixel buffer: the call returns without waiting for the copy.
    readPixelsBgraToPackBuffer(buffer.width, buffer.height);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.fbo);
    glFlush();
}

void backendFinishFrameRead(Backend& backend, uint8_t* out) {
    makeCurrent(backend);
    BackBuffer& buffer = backend.backBuffer;
    const size_t bytes = size_t(buffer.width) * buffer.height * 4;
    glBindBuffer(GL_PIXEL_PACK_BUFFER,
                 buffer.readBuffers[buffer.readsFinished++ % kFrameReadsInFlight]);
    copyPackBufferBgra(out, bytes);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void backendCopyBackBufferToTexture(Backend& backend, const RECT* sourceRect, Texture& texture,
                                    const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    BackendTexture* gpu = texture.backend();
    if (!gpu) return;
    makeCurrent(backend);
    BackBuffer& buffer = backend.backBuffer;
    const RECT src = clipRect(sourceRect, RECT{0, 0, buffer.width, buffer.height});
    const RECT dst = clipRect(destRect, RECT{0, 0, gpu->width, gpu->height});
    if (src.right <= src.left || src.bottom <= src.top || dst.right <= dst.left ||
        dst.bottom <= dst.top)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveBackBuffer(buffer));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffer.copyFbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu->id, 0);
    setColorMask(backend.gl, true, true, true, true);
    // The top screen row (GL's highest) lands in texture row 0, where v = 0 samples.
    glBlitFramebuffer(src.left, buffer.height - src.top, src.right, buffer.height - src.bottom,
                      dst.left, dst.top, dst.right, dst.bottom, GL_COLOR_BUFFER_BIT,
                      filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    // Detached, so that a deleted texture is not kept alive by the copy framebuffer.
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.fbo);
    // The CPU copy is refreshed from this on the next lock.
    gpu->gpuNewer = true;
}

}  // namespace gfx
