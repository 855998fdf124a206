// Headless GL: an OpenGL 3.3 core context on EGL's surfaceless platform, which needs
// no display server and no GPU (Mesa renders on the CPU). The back buffer is our own
// framebuffer object, so the context never needs a surface.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "gfx/gl_backend.h"

namespace gfx {

namespace {

// Whether the space-separated list names the extension (a whole name, not a prefix).
bool listsExtension(const char* list, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* found = list; (found = std::strstr(found, name)); found += length)
        if ((found == list || found[-1] == ' ') && (found[length] == ' ' || !found[length]))
            return true;
    return false;
}

EGLDisplay surfacelessDisplay() {
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !listsExtension(extensions, "EGL_MESA_platform_surfaceless"))
        return EGL_NO_DISPLAY;
    return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

void* glProcAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

EGLContext createCoreContext(EGLDisplay display) {
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = EGL_NO_CONFIG_KHR;
    EGLint found = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found == 0)
        config = EGL_NO_CONFIG_KHR;  // contexts without a config (EGL_KHR_no_config_context)
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
}

}  // namespace

bool createHeadlessContext(GlContext& context) {
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return false;
    if (!eglInitialize(display, nullptr, nullptr)) return false;
    context.eglDisplay = display;
    if (eglBindAPI(EGL_OPENGL_API)) context.eglContext = createCoreContext(display);
    if (context.eglContext == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context.eglContext) ||
        !platform::loadGlFunctions(glProcAddress)) {
        destroyHeadlessContext(context);
        return false;
    }
    return true;
}

void destroyHeadlessContext(GlContext& context) {
    if (!context.eglDisplay) return;
    EGLDisplay display = context.eglDisplay;
    if (context.eglContext) {
        if (eglGetCurrentContext() == context.eglContext)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context.eglContext);
    }
    // The display stays initialised: it is one per process, shared with every other
    // context on it (SDL's offscreen windows included), and eglTerminate would end them all.
    context.eglDisplay = nullptr;
    context.eglContext = nullptr;
}

void makeHeadlessCurrent(const GlContext& context) {
    if (eglGetCurrentContext() != context.eglContext)
        eglMakeCurrent(context.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, context.eglContext);
}

int queryInHeadlessContext(int (*query)()) {
    EGLDisplay previousDisplay = eglGetCurrentDisplay();
    EGLContext previousContext = eglGetCurrentContext();
    EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
    EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
    GlContext context;
    if (!createHeadlessContext(context)) return 0;
    const int result = query();
    destroyHeadlessContext(context);
    if (previousContext != EGL_NO_CONTEXT)
        eglMakeCurrent(previousDisplay, previousDraw, previousRead, previousContext);
    return result;
}

}  // namespace gfx
