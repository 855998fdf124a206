// The player's windows and their events on SDL2: the show window, display modes,
// the one event source the main loop reads (one event at a time), the error box.
#pragma once

#include <cstdint>

namespace platform {

// Starts the video system on a desktop session (X11 or Wayland); false when
// there is none. Other drivers, such as offscreen and dummy that show nothing,
// only when SDL_VIDEODRIVER names them.
bool startVideo();
// After a failed startVideo: one line saying why and what to do.
const char* videoStartFailure();
// Closes sound and video at exit.
void stopPlatform();

struct DisplayMode {
    int width;
    int height;
    int bitsPerPixel;  // bytes of storage per pixel × 8 (an XRGB mode counts as 32)
    int refreshRate;   // Hz, 0 when unknown
};

// The modes of the first display, smallest first (orderModesBySize); at most
// `capacity`, taken in the video system's order (largest first) before sorting.
int listDisplayModes(DisplayMode* modes, int capacity);
// Ascending width, then height; modes of one size keep their order. A list
// that ends with the largest mode puts the dialog's default selection on it.
void orderModesBySize(DisplayMode* modes, int count);

// 32-bit RGBA pixels, rows top first.
struct Image {
    const uint8_t* rgba;
    int width;
    int height;
};

// A hidden window for GL drawing at (0, 0); `icon` may be null. Returns the
// SDL_Window* (null on failure).
void* createHiddenWindow(const char* title, int width, int height, const Image* icon);
void showWindow(void* window);
// Windowed: moves the window to (0, 0) at width × height. Full screen: switches the
// display to that mode with the window covering it.
void placeWindow(void* window, int width, int height, bool fullScreen);
// placeWindow, showWindow, then waits (up to 3 s) until the window has that size
// and, full screen, the display that mode. False when it never got there.
bool enterShowMode(void* window, int width, int height, bool fullScreen);
void hideCursor();

// A modal error box (blocks until dismissed).
void showErrorBox(const char* text, const char* caption);

enum class EventKind : uint8_t {
    kOther,
    kKeyDown,       // a plain key press
    kSystemKey,     // F10 or a key with Alt held
    kCloseRequest,  // a window's close box (or Alt+F4)
    kQuit,          // the system asks the program to end
};

// The keys the authoring tools react to; every other key is kOther.
enum class Key : uint8_t { kOther, kEscape, kSpace, kLeft, kRight, kF, kTab, kF1 };

struct WindowEvent {
    EventKind kind;
    void* window;           // the window it belongs to, null for none
    Key key = Key::kOther;  // which key, for kKeyDown and kSystemKey
};

bool eventWaiting();
// Takes the next event (kOther when none). Events of the UI window are handed
// to its user interface as well.
WindowEvent takeEvent();
// Sleeps until an event arrives or timeoutMs pass.
void waitForEvent(int timeoutMs);

// Hands every SDL_Event of `window` to `handler` as takeEvent takes it (the
// authoring overlay's ImGui); a null window stops it.
void watchWindowEvents(void* window, void (*handler)(const void* sdlEvent));

// The pointer position in an ImGui window from one of its SDL_Events (-1, -1 once
// it left): the backend reads the pointer only while the window has the keyboard
// or mouse focus, which a window without a window manager may never get.
void trackPointer(const void* sdlEvent, int& x, int& y);

}  // namespace platform
