// GL in a browser: a WebGL 2 context on the page's canvas (the window handle is the
// canvas's CSS selector). The browser shows the canvas when a frame's callback returns,
// so presenting only copies the back buffer to it. There is no headless GL here: the
// questions asked before the device exists go to a context on a hidden probe canvas.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "gfx/gl_backend.h"

namespace gfx {

namespace {

constexpr const char* kProbeCanvas = "#rz-probe";

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE createWebGl2(const char* canvas) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The engine draws into its own framebuffer: the canvas needs colour only.
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    return emscripten_webgl_create_context(canvas, &attributes);
}

}  // namespace

bool createHeadlessContext(GlContext&) {
    return false;
}

void destroyHeadlessContext(GlContext&) {}

void makeHeadlessCurrent(const GlContext&) {}

int queryInHeadlessContext(int (*query)()) {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE previous = emscripten_webgl_get_current_context();
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE probe = createWebGl2(kProbeCanvas);
    if (probe <= 0) return 0;
    emscripten_webgl_make_context_current(probe);
    const int result = query();
    emscripten_webgl_destroy_context(probe);
    if (previous > 0) emscripten_webgl_make_context_current(previous);
    return result;
}

bool createWindowContext(GlContext& context, void* window, bool) {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = createWebGl2(static_cast<const char*>(window));
    if (gl <= 0) return false;
    if (emscripten_webgl_make_context_current(gl) != EMSCRIPTEN_RESULT_SUCCESS) {
        emscripten_webgl_destroy_context(gl);
        return false;
    }
    context.window = window;
    context.webglContext = int(gl);
    return true;
}

void destroyWindowContext(GlContext& context) {
    if (!context.webglContext) return;
    emscripten_webgl_destroy_context(context.webglContext);
    context.webglContext = 0;
    context.window = nullptr;
}

void makeWindowCurrent(const GlContext& context) {
    if (emscripten_webgl_get_current_context() != context.webglContext)
        emscripten_webgl_make_context_current(context.webglContext);
}

void swapWindow(const GlContext&) {}

void windowDrawableSize(const GlContext& context, int* width, int* height) {
    emscripten_get_canvas_element_size(static_cast<const char*>(context.window), width, height);
}

int queryOutsideWindowContext(int (*query)()) {
    return queryInHeadlessContext(query);
}

// WebGL 2 takes the last vertex unless the browser offers the provoking-vertex extension.
bool useFirstVertexForFlatShading() {
    // clang-format off
    return EM_ASM_INT({
        const extension = GLctx.getExtension('WEBGL_provoking_vertex');
        if (!extension) return 0;
        extension.provokingVertexWEBGL(extension.FIRST_VERTEX_CONVENTION_WEBGL);
        return 1;
    }) != 0;
    // clang-format on
}

}  // namespace gfx
