// The OpenGL backend's life: context (headless or on the player's window), back buffer,
// streaming buffer and samplers at creation, all released with the device.
#include <algorithm>

#ifndef __EMSCRIPTEN__
#include <malloc.h>
#endif

#include "gfx/gl_backend.h"

namespace gfx {

GpuWork gpuCounts{};

namespace {

// Bit n set: the GL offers exactly n samples per pixel (2..16) for renderbuffers of
// that format. Without the format query no count can be promised.
int readSampleCounts(GLenum format) {
    GLint counts[32] = {};
#ifdef __EMSCRIPTEN__
    // WebGL 2 answers the list itself but not its length; the rest stays zero.
    GLint count = 32;
#else
    if (platform::glVersion() < 42 && !platform::hasGlExtension("GL_ARB_internalformat_query"))
        return 0;
    GLint count = 0;
    glGetInternalformativ(GL_RENDERBUFFER, format, GL_NUM_SAMPLE_COUNTS, 1, &count);
    count = std::clamp(count, 0, 32);
#endif
    glGetInternalformativ(GL_RENDERBUFFER, format, GL_SAMPLES, count, counts);
    int mask = 0;
    for (int i = 0; i < count; ++i)
        if (counts[i] >= 2 && counts[i] <= 16) mask |= 1 << counts[i];
    return mask;
}

int readColourSampleCounts() {
    return readSampleCounts(kBackBufferColourFormat);
}

int readDepthSampleCounts() {
    return readSampleCounts(kBackBufferDepthFormat);
}

// Mesa's software rasteriser allocates and frees tens of megabytes of scene memory a
// frame. By default the C library returns that to the system and the next frame faults
// it in again page by page, which costs more than the drawing; keep it instead.
void keepFreedMemory() {
#ifndef __EMSCRIPTEN__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
#endif
}

bool createContext(GlContext& context, const D3DPRESENT_PARAMETERS& params) {
    if (!params.hDeviceWindow) return createHeadlessContext(context);
    return createWindowContext(context, params.hDeviceWindow,
                               params.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
}

}  // namespace

GpuWork gpuWork() {
    return gpuCounts;
}

void makeCurrent(Backend& backend) {
    if (backend.context.window)
        makeWindowCurrent(backend.context);
    else
        makeHeadlessCurrent(backend.context);
}

int backendSampleCounts(bool depth) {
    // Asked before any device exists (the setup dialog lists the choices), so it gets a
    // context of its own; the answer does not change while the program runs.
    static int colour = -1, depthStencil = -1;
    int& counts = depth ? depthStencil : colour;
    if (counts < 0)
        counts = queryOutsideWindowContext(depth ? readDepthSampleCounts : readColourSampleCounts);
    return counts;
}

BackendPtr createBackend(const D3DPRESENT_PARAMETERS& params) {
    const int width = int(params.BackBufferWidth);
    const int height = int(params.BackBufferHeight);
    if (width <= 0 || height <= 0) return nullptr;
    const UINT type = params.MultiSampleType;
    const int samples =
        type >= D3DMULTISAMPLE_2_SAMPLES && type <= D3DMULTISAMPLE_16_SAMPLES ? int(type) : 0;
    keepFreedMemory();
    BackendPtr backend(new Backend());
    if (!createContext(backend->context, params)) return nullptr;
#ifndef __EMSCRIPTEN__
    if (platform::glVersion() < 33) return nullptr;
#endif
    if (!createBackBuffer(backend->backBuffer, width, height, samples,
                          params.EnableAutoDepthStencil != 0) ||
        !createStreamBuffer(backend->stream))
        return nullptr;
    createSamplers(backend->samplers);
    resetGlState(backend->gl);
    for (uint32_t& version : backend->constants.version) version = 1;
    // Flat shading takes the first vertex's colours.
    backend->flatFromLastVertex = !useFirstVertexForFlatShading();
    // A new back buffer holds zeros, depth the far end.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    clearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return backend;
}

void destroyBackend(Backend* backend) {
    if (!backend) return;
    GlContext& context = backend->context;
    if (context.eglContext || context.sdlContext || context.webglContext) {
        makeCurrent(*backend);
        destroyPrograms(backend->programs);
        if (backend->samplers.ids[0]) destroySamplers(backend->samplers);
        destroyStreamBuffer(backend->stream);
        destroyBackBuffer(backend->backBuffer);
    }
    if (context.window)
        destroyWindowContext(context);
    else
        destroyHeadlessContext(context);
    delete backend;
}

}  // namespace gfx
