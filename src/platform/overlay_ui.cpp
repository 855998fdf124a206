/*
 * Runs ImGui's SDL and OpenGL 3 backends on a window passed in, with all state in one file-level
 * Overlay. Opening has two halves: the ImGui context and the window's event hook last until
 * closeOverlay, while the GL objects can be released and restored separately around a context
 * change. Window events go to ImGui through the hook and also update the tracked pointer, which
 * beginOverlayFrame hands over before the frame starts. Calls that touch GL need the window's
 * context current.
 */
#include "platform/overlay_ui.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/gl_loader.h"
#include "platform/imgui_texture.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr int kTimerQueries = 4;

struct Overlay {
    SDL_Window* window = nullptr;
    bool graphics = false;  // the GL backend runs in the current context
    std::vector<GLuint> textures;
    int mouseX = -1;  // from trackPointer
    int mouseY = -1;
    GLuint queries[kTimerQueries] = {};
    // True once the slot's query has been begun; before that it has no result to ask for.
    bool queryIssued[kTimerQueries] = {};
    int nextQuery = 0;
    GLuint backdrop = 0;
    int backdropWidth = 0, backdropHeight = 0;
    double gpuMs = -1;
};

Overlay overlay;

// Hands one SDL_Event of the overlay's window to ImGui.
void overlayProcessEvent(const void* sdlEvent) {
    trackPointer(sdlEvent, overlay.mouseX, overlay.mouseY);
    ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
}

}  // namespace

bool openOverlay(void* window) {
    if (overlay.window) return true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    auto* sdlWindow = static_cast<SDL_Window*>(window);
    if (!ImGui_ImplSDL2_InitForOpenGL(sdlWindow, SDL_GL_GetCurrentContext())) {
        ImGui::DestroyContext();
        return false;
    }
    // Set before the graphics start, because closeOverlay returns at once while this is null and
    // the failure path below relies on it to shut ImGui down.
    overlay.window = sdlWindow;
    watchWindowEvents(sdlWindow, overlayProcessEvent);
    if (restoreOverlayGraphics()) return true;
    closeOverlay();
    return false;
}

void closeOverlay() {
    if (!overlay.window) return;
    // The order matters: events stop before their receiver goes, and the GL backend shuts down
    // while the ImGui context it belongs to still exists.
    watchWindowEvents(nullptr, nullptr);
    releaseOverlayGraphics();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    overlay = Overlay{};
}

void releaseOverlayGraphics() {
    if (!overlay.graphics) return;
    freeOverlayTextures();
    if (overlay.queries[0]) glDeleteQueries(kTimerQueries, overlay.queries);
    if (overlay.backdrop) glDeleteTextures(1, &overlay.backdrop);
    overlay.backdrop = 0;
    // Zero names keep the timer off if the next context has no timer queries.
    std::fill(std::begin(overlay.queries), std::end(overlay.queries), 0);
    std::fill(std::begin(overlay.queryIssued), std::end(overlay.queryIssued), false);
    ImGui_ImplOpenGL3_Shutdown();
    overlay.graphics = false;
}

bool restoreOverlayGraphics() {
    if (overlay.graphics) return true;
    // The overlay draws in the show's own context.
    if (!loadGlUiFunctions(SDL_GL_GetProcAddress) || !ImGui_ImplOpenGL3_Init("#version 330 core"))
        return false;
    // Timer queries are core from OpenGL 3.3, which glVersion gives as 3 * 10 + 3. Without them
    // the names stay zero and both timer functions return early.
    if (glVersion() >= 33 || hasGlExtension("GL_ARB_timer_query"))
        glGenQueries(kTimerQueries, overlay.queries);
    overlay.graphics = true;
    return true;
}

void beginOverlayFrame(int width, int height) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The back buffer's size, whatever the window's drawable is (Present scales).
    io.DisplaySize = ImVec2(float(width), float(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // Replaces the position the SDL backend just set, so it must come after that call and before
    // NewFrame reads it. A negative value means no tracked position, and the backend's stays.
    if (overlay.mouseX >= 0) io.MousePos = ImVec2(float(overlay.mouseX), float(overlay.mouseY));
    ImGui::NewFrame();
}

void drawOverlayFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void* overlayTexture(const uint8_t* rgba, int width, int height) {
    if (!overlay.window) return nullptr;
    GLint bound = 0, alignment = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    const GLuint texture = makeImguiTexture(rgba, width, height, true);
    // The device keeps its own record of what is bound: leave GL as it was.
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    overlay.textures.push_back(texture);
    // The pointer carries the GL name as a number and must not be dereferenced.
    return reinterpret_cast<void*>(uintptr_t(texture));
}

void freeOverlayTextures() {
    if (!overlay.textures.empty())
        glDeleteTextures(GLsizei(overlay.textures.size()), overlay.textures.data());
    overlay.textures.clear();
}

void keepOverlayBackdrop(int width, int height) {
    if (!overlay.graphics) return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Storage is made again only when there is none or the size changed; otherwise the copy below
    // reuses it.
    if (!overlay.backdrop || overlay.backdropWidth != width || overlay.backdropHeight != height) {
        if (!overlay.backdrop) glGenTextures(1, &overlay.backdrop);
        glBindTexture(GL_TEXTURE_2D, overlay.backdrop);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // No alpha: the picture is opaque whatever the frame left in its alpha.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     nullptr);
        overlay.backdropWidth = width;
        overlay.backdropHeight = height;
    }
    glBindTexture(GL_TEXTURE_2D, overlay.backdrop);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

void* overlayBackdrop() {
    return reinterpret_cast<void*>(uintptr_t(overlay.backdrop));
}

void startGpuTimer() {
    if (!overlay.queries[0]) return;
    const int q = overlay.nextQuery;
    // With four slots, the fifth frame comes back to slot 0 and reads the time of the first. A
    // result not ready yet is given up rather than waited for, and gpuMs keeps its earlier value.
    if (overlay.queryIssued[q]) {
        // The oldest query of the ring: read it if the GPU is done with it.
        GLint ready = 0;
        glGetQueryObjectiv(overlay.queries[q], GL_QUERY_RESULT_AVAILABLE, &ready);
        if (ready) {
            GLuint64 ns = 0;
            glGetQueryObjectui64v(overlay.queries[q], GL_QUERY_RESULT, &ns);
            // Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
            overlay.gpuMs = double(ns) / 1e6;
        }
    }
    glBeginQuery(GL_TIME_ELAPSED, overlay.queries[q]);
    overlay.queryIssued[q] = true;
}

void stopGpuTimer() {
    if (!overlay.queries[0]) return;
    glEndQuery(GL_TIME_ELAPSED);
    // Only this step moves the ring on, 3 wrapping to 0, so each start needs its stop.
    overlay.nextQuery = (overlay.nextQuery + 1) % kTimerQueries;
}

double lastGpuMs() {
    return overlay.gpuMs;
}

}  // namespace platform
