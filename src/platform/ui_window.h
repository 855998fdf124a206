// A small window of its own with its own GL context, drawn with Dear ImGui (the
// setup dialog). One at a time. The intro build has the same calls on a window that
// shows a pixel canvas (ui_canvas.h, ui_window_canvas.cpp): there "ImGui" below reads
// "the canvas", and a texture is a platform::Image.
#pragma once

#include <cstdint>

namespace platform {

// Opens the window centred on the screen, hidden (showWindow shows it once it
// has something to show), with the ImGui context and its SDL and OpenGL
// backends. Returns the SDL_Window* (null on failure).
void* openUiWindow(const char* title, int width, int height);
void closeUiWindow();
// The open UI window, or null.
void* uiWindow();

// Frame: begin, then ImGui calls, then end (draws and shows it).
void beginUiFrame();
void endUiFrame();

// A texture for ImGui::Image from RGBA pixels (rows top first); freed with the window.
void* uiTexture(const uint8_t* rgba, int width, int height);

// Hands one SDL_Event of the UI window to ImGui.
void uiProcessEvent(const void* sdlEvent);

}  // namespace platform
