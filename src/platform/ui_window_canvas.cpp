// The UI window of the intro build: an SDL window without GL that shows the canvas.
#include <SDL.h>

#include "platform/ui_canvas.h"
#include "platform/ui_window.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr int kMaxImages = 4;

// canvas.pixels points into surface, so the two are set together on opening and dropped together
// on closing.
struct CanvasWindow {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // holds the canvas pixels
    Image images[kMaxImages] = {};
    int imageCount = 0;
    UiCanvas canvas = {};
};

CanvasWindow ui;

}  // namespace

UiCanvas& uiCanvas() {
    return ui.canvas;
}

void* openUiWindow(const char* title, int width, int height) {
    if (ui.window) return ui.window;
    ui.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                 height, SDL_WINDOW_HIDDEN);
    if (!ui.window) return nullptr;
    // ARGB8888 is defined on the whole 32-bit value, so each uint32_t reads 0xAARRGGBB on any byte
    // order, as UiCanvas promises.
    ui.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!ui.surface) {
        SDL_DestroyWindow(ui.window);
        ui.window = nullptr;
        return nullptr;
    }
    ui.canvas = UiCanvas{
        static_cast<uint32_t*>(ui.surface->pixels), width, height, -1, -1, false, false, 0};
    return ui.window;
}

void closeUiWindow() {
    if (!ui.window) return;
    SDL_FreeSurface(ui.surface);
    SDL_DestroyWindow(ui.window);
    ui = CanvasWindow{};
}

void* uiWindow() {
    return ui.window;
}

// The dialog paints every pixel of the canvas each frame: nothing to prepare.
void beginUiFrame() {}

void endUiFrame() {
    // The window's surface is asked for anew each frame, because SDL invalidates it when the
    // window changes size. The blit converts to its pixel format.
    SDL_Surface* shown = SDL_GetWindowSurface(ui.window);
    if (shown && SDL_BlitSurface(ui.surface, nullptr, shown, nullptr) == 0)
        SDL_UpdateWindowSurface(ui.window);
    // Clicks and wheel steps gather until here, so the dialog must read them before it ends the
    // frame. The pointer position is kept.
    ui.canvas.pressed = ui.canvas.released = false;
    ui.canvas.wheel = 0;
}

void* uiTexture(const uint8_t* rgba, int width, int height) {
    if (!ui.window || ui.imageCount == kMaxImages) return nullptr;
    // The caller gets a pointer into ui.images, valid until closeUiWindow resets the record. Only
    // the pixel pointer is stored, so the pixels must live as long as the image is used.
    Image& image = ui.images[ui.imageCount++];
    image = Image{rgba, width, height};
    return &image;
}

void uiProcessEvent(const void* sdlEvent) {
    if (!ui.window) return;
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    UiCanvas& canvas = ui.canvas;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            canvas.pointerX = event.motion.x;
            canvas.pointerY = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            // The button event places the pointer too, so a click counts where it happened even
            // without a motion event before it. A press and release within one frame leave both
            // flags set.
            canvas.pointerX = event.button.x;
            canvas.pointerY = event.button.y;
            (event.type == SDL_MOUSEBUTTONDOWN ? canvas.pressed : canvas.released) = true;
            break;
        case SDL_MOUSEWHEEL:
            // Steps add up over the frame, and a flipped wheel reports the opposite sign: -2 from
            // a flipped wheel adds 2.
            canvas.wheel +=
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) canvas.pointerX = canvas.pointerY = -1;
            break;
        default:
            break;
    }
}

}  // namespace platform
