/*
 * Wraps SDL2's video start, windows and display modes, and turns its event queue into WindowEvent
 * records taken one at a time. Windows cross the interface as void* and are cast back to
 * SDL_Window* here. takeEvent classifies an event, finds its window and passes the raw SDL_Event
 * on when it belongs to the UI window or the watched one. The calls that wait or peek leave events
 * in the queue for it. State kept between calls is the failure text written by startVideo and the
 * watched window with its handler.
 */
#include "platform/window.h"

#include <SDL.h>

#include "platform/audio_output.h"
#include "platform/ui_window.h"

namespace platform {

namespace {

// Why startVideo failed, as the line the user reads.
char videoFailure[256];

// The window whose events also go to a watcher (watchWindowEvents).
struct WatchedWindow {
    void* window = nullptr;
    void (*handler)(const void* sdlEvent) = nullptr;
} watched;

}  // namespace

bool startVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    const char* fix = "set DISPLAY or WAYLAND_DISPLAY to a running desktop";
    // Unless a driver is named, only a desktop session will do: X11, or Wayland
    // when the session names its display (probing for one unasked prints noise).
    const bool asked = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
    // SDL_GetHint also sees the environment variable, so a driver named there skips this choice.
    // SDL tries the names in the list from left to right.
    if (!asked)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Clearing the hint lets a later attempt see that no driver was named and choose again.
    if (!asked) SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (!started) {
        SDL_snprintf(videoFailure, sizeof videoFailure, "no display (%s); %s", SDL_GetError(), fix);
        return false;
    }
    return true;
}

const char* videoStartFailure() {
    return videoFailure;
}

void stopPlatform() {
    stopAudioOutput();
    SDL_Quit();
}

void orderModesBySize(DisplayMode* modes, int count) {
    // Insertion sort: stable, and a display has at most a few hundred modes.
    const auto smaller = [](const DisplayMode& a, const DisplayMode& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    };
    // A mode moves left only past strictly larger ones, which keeps equal sizes in order. For
    // example 800x600, 640x480, 640x400 ends as 640x400, 640x480, 800x600.
    for (int i = 1; i < count; ++i) {
        const DisplayMode mode = modes[i];
        int j = i;
        for (; j > 0 && smaller(mode, modes[j - 1]); --j) modes[j] = modes[j - 1];
        modes[j] = mode;
    }
}

int listDisplayModes(DisplayMode* modes, int capacity) {
    // SDL reports failure as a negative number, so the loop does not run and the result is an
    // empty list.
    const int total = SDL_GetNumDisplayModes(0);
    int count = 0;
    for (int i = 0; i < total && count < capacity; ++i) {
        SDL_DisplayMode mode;
        // A mode that cannot be read is left out without using up a place in the output.
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        modes[count++] = {mode.w, mode.h, int(SDL_BYTESPERPIXEL(mode.format)) * 8,
                          mode.refresh_rate};
    }
    orderModesBySize(modes, count);
    return count;
}

void* createHiddenWindow(const char* title, int width, int height, const Image* icon) {
    SDL_Window* window =
        SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window && icon && icon->rgba) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(icon->rgba), icon->width, icon->height, 32, icon->width * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            // The surface only borrows the icon's pixels. SDL copies them for the window, so the
            // surface can go at once.
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
        }
    }
    return window;
}

void showWindow(void* window) {
    SDL_ShowWindow(static_cast<SDL_Window*>(window));
}

void placeWindow(void* window, int width, int height, bool fullScreen) {
    SDL_Window* w = static_cast<SDL_Window*>(window);
    SDL_SetWindowSize(w, width, height);
    SDL_SetWindowPosition(w, 0, 0);
    if (fullScreen) {
        // Format and refresh rate stay zero, which leaves them to SDL. The mode must be set before
        // the switch to full screen, which uses it.
        SDL_DisplayMode mode{};
        mode.w = width;
        mode.h = height;
        SDL_SetWindowDisplayMode(w, &mode);
        SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN);
    }
    SDL_RaiseWindow(w);
}

bool enterShowMode(void* window, int width, int height, bool fullScreen) {
    placeWindow(window, width, height, fullScreen);
    showWindow(window);
    SDL_Window* w = static_cast<SDL_Window*>(window);
    const Uint64 giveUp = SDL_GetTicks64() + 3000;
    for (;;) {
        // The window system answers with events; they stay queued for the main loop.
        SDL_PumpEvents();
        int shownWidth = 0, shownHeight = 0;
        SDL_GetWindowSize(w, &shownWidth, &shownHeight);
        bool ready = shownWidth == width && shownHeight == height;
        if (fullScreen) {
            SDL_DisplayMode mode{};
            // The window can have the right size before the display has switched, so full screen
            // also needs the window's flag and the display's current mode to agree.
            ready = ready && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) &&
                    SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w), &mode) == 0 &&
                    mode.w == width && mode.h == height;
        }
        if (ready) return true;
        // The deadline is tested after the state, so at least one check is made and a window that
        // got ready during the last wait still counts.
        if (SDL_GetTicks64() >= giveUp) return false;
        SDL_Delay(10);
    }
}

void hideCursor() {
    SDL_ShowCursor(SDL_DISABLE);
}

void showErrorBox(const char* text, const char* caption) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

bool eventWaiting() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

namespace {

// The window id sits in a different member for each event type. Types not listed give null, so
// takeEvent passes them to no window's handler.
void* eventWindow(const SDL_Event& event) {
    Uint32 id = 0;
    switch (event.type) {
        case SDL_WINDOWEVENT:
            id = event.window.windowID;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            id = event.key.windowID;
            break;
        case SDL_TEXTINPUT:
            id = event.text.windowID;
            break;
        case SDL_MOUSEMOTION:
            id = event.motion.windowID;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            id = event.button.windowID;
            break;
        case SDL_MOUSEWHEEL:
            id = event.wheel.windowID;
            break;
        default:
            return nullptr;
    }
    return SDL_GetWindowFromID(id);
}

EventKind eventKind(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return EventKind::kQuit;
        case SDL_WINDOWEVENT:
            return event.window.event == SDL_WINDOWEVENT_CLOSE ? EventKind::kCloseRequest
                                                               : EventKind::kOther;
        case SDL_KEYDOWN:
            // Alt combinations and F10 are the window system's keys.
            if ((event.key.keysym.mod & KMOD_ALT) || event.key.keysym.sym == SDLK_F10)
                return EventKind::kSystemKey;
            return EventKind::kKeyDown;
        default:
            return EventKind::kOther;
    }
}

// Keycodes follow the keyboard layout, so kF is the key that types f, wherever it sits.
Key keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
            return Key::kEscape;
        case SDLK_SPACE:
            return Key::kSpace;
        case SDLK_LEFT:
            return Key::kLeft;
        case SDLK_RIGHT:
            return Key::kRight;
        case SDLK_f:
            return Key::kF;
        case SDLK_TAB:
            return Key::kTab;
        case SDLK_F1:
            return Key::kF1;
        default:
            return Key::kOther;
    }
}

}  // namespace

void watchWindowEvents(void* window, void (*handler)(const void* sdlEvent)) {
    // takeEvent calls the handler without testing it, so a non-null window needs a non-null
    // handler.
    watched = {window, window ? handler : nullptr};
}
// Events that tell nothing about the pointer leave x and y alone, so the caller keeps the last
// known position.
void trackPointer(const void* sdlEvent, int& x, int& y) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    if (event.type == SDL_MOUSEMOTION) {
        x = event.motion.x;
        y = event.motion.y;
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        x = event.button.x;
        y = event.button.y;
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) {
        x = y = -1;
    }
}

WindowEvent takeEvent() {
    SDL_Event event;
    // An empty queue looks the same as an event of no interest, so a caller that drains the queue
    // should ask eventWaiting, not look for kOther.
    if (!SDL_PollEvent(&event)) return {EventKind::kOther, nullptr};
    WindowEvent result{eventKind(event), eventWindow(event)};
    // System keys are named as well: Alt+F gives kSystemKey with key kF.
    if (event.type == SDL_KEYDOWN) result.key = keyOf(event.key.keysym.sym);
    // The null test comes first because uiWindow() and watched.window can be null too. Two nulls
    // would compare equal and send an event without a window to a handler that is not there.
    if (result.window && result.window == uiWindow()) uiProcessEvent(&event);
    if (result.window && result.window == watched.window) watched.handler(&event);
    return result;
}

void waitForEvent(int timeoutMs) {
    // With a null event pointer SDL leaves the event in the queue, where takeEvent finds it.
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

}  // namespace platform
