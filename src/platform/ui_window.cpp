/*
 * Keeps one SDL window, its OpenGL 3.3 core context and the Dear ImGui context behind the single
 * record ui, where a non-null window means that all three exist. openUiWindow fills the record and
 * closeUiWindow empties it, so textures and the remembered pointer last as long as the window.
 * Events come in through uiProcessEvent, and beginUiFrame passes the pointer position they left to
 * ImGui. The two frame calls do not test for a window, so they need an open one.
 */
#include "platform/ui_window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <iterator>

#include "platform/gl_loader.h"
#include "platform/imgui_texture.h"
#include "platform/window.h"

namespace platform {

namespace {

struct UiWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    GLuint textures[4] = {};
    int textureCount = 0;
    // Pointer position from the window's own events; -1 until one came.
    int mouseX = -1;
    int mouseY = -1;
};

UiWindow ui;

}  // namespace

void* openUiWindow(const char* title, int width, int height) {
    if (ui.window) return ui.window;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    ui.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                 height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!ui.window) return nullptr;
    ui.gl = SDL_GL_CreateContext(ui.window);
    // The tests run left to right, so the loaders look up GL functions only with the new context
    // current. ImGui does not exist yet, so a failure has just the context and the window to undo.
    if (!ui.gl || SDL_GL_MakeCurrent(ui.window, ui.gl) != 0 ||
        !loadGlFunctions(SDL_GL_GetProcAddress) || !loadGlUiFunctions(SDL_GL_GetProcAddress)) {
        if (ui.gl) SDL_GL_DeleteContext(ui.gl);
        SDL_DestroyWindow(ui.window);
        ui = UiWindow{};
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing is written next to the program
    ImGui_ImplSDL2_InitForOpenGL(ui.window, ui.gl);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    return ui.window;
}

void closeUiWindow() {
    if (!ui.window) return;
    // Deleting GL objects needs their own context current, and the backends must go before the
    // ImGui context that holds their state.
    SDL_GL_MakeCurrent(ui.window, ui.gl);
    glDeleteTextures(ui.textureCount, ui.textures);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_MakeCurrent(ui.window, nullptr);
    SDL_GL_DeleteContext(ui.gl);
    SDL_DestroyWindow(ui.window);
    ui = UiWindow{};
}

void* uiWindow() {
    return ui.window;
}

void beginUiFrame() {
    SDL_GL_MakeCurrent(ui.window, ui.gl);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The backend reads the pointer only while the window has the keyboard or
    // mouse focus, which a window without a window manager may never get; the
    // window's own events say where the pointer is in any case.
    if (ui.mouseX >= 0) ImGui::GetIO().MousePos = ImVec2(float(ui.mouseX), float(ui.mouseY));
    ImGui::NewFrame();
}

void endUiFrame() {
    ImGui::Render();
    const ImGuiIO& io = ImGui::GetIO();
    // DisplaySize is in window units: 400 units at a scale of 2 make a viewport 800 pixels wide.
    glViewport(0, 0, int(io.DisplaySize.x * io.DisplayFramebufferScale.x),
               int(io.DisplaySize.y * io.DisplayFramebufferScale.y));
    glClearColor(0.83f, 0.82f, 0.78f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(ui.window);
}

void* uiTexture(const uint8_t* rgba, int width, int height) {
    if (!ui.window || ui.textureCount == int(std::size(ui.textures))) return nullptr;
    SDL_GL_MakeCurrent(ui.window, ui.gl);
    const GLuint texture = makeImguiTexture(rgba, width, height, false);
    ui.textures[ui.textureCount++] = texture;
    // The pointer's value is the GL texture name, not an address to read from.
    return reinterpret_cast<void*>(uintptr_t(texture));
}

void uiProcessEvent(const void* sdlEvent) {
    if (!ui.window) return;
    trackPointer(sdlEvent, ui.mouseX, ui.mouseY);
    ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
}

}  // namespace platform
