// Windowed GL: an OpenGL 3.3 core context on the player's SDL window. The engine draws
// into the offscreen back buffer; presenting copies it to the window and swaps.
#include <SDL.h>

#include "gfx/gl_backend.h"

namespace gfx {

bool createWindowContext(GlContext& context, void* window, bool waitForRetrace) {
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GLContext gl = SDL_GL_CreateContext(sdlWindow);
    if (!gl) return false;
    if (SDL_GL_MakeCurrent(sdlWindow, gl) != 0 ||
        !platform::loadGlFunctions(SDL_GL_GetProcAddress)) {
        SDL_GL_DeleteContext(gl);
        return false;
    }
    // Adaptive sync (-1) waits for the retrace only when the frame is on time; a
    // driver without it gets the plain wait.
    if (!waitForRetrace)
        SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    context.window = window;
    context.sdlContext = gl;
    return true;
}

void destroyWindowContext(GlContext& context) {
    if (!context.sdlContext) return;
    if (SDL_GL_GetCurrentContext() == context.sdlContext)
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(context.window), nullptr);
    SDL_GL_DeleteContext(context.sdlContext);
    context.sdlContext = nullptr;
    context.window = nullptr;
}

void makeWindowCurrent(const GlContext& context) {
    if (SDL_GL_GetCurrentContext() != context.sdlContext)
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(context.window), context.sdlContext);
}

void swapWindow(const GlContext& context) {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(context.window));
}

void windowDrawableSize(const GlContext& context, int* width, int* height) {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(context.window), width, height);
}

int queryOutsideWindowContext(int (*query)()) {
    // A window context current on this thread would keep an EGL one from becoming current.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (current) SDL_GL_MakeCurrent(window, nullptr);
    const int result = queryInHeadlessContext(query);
    if (current) SDL_GL_MakeCurrent(window, current);
    return result;
}

}  // namespace gfx
