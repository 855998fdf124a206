// The intro build's UI window: a pixel canvas shown as it is, with the pointer's
// state, for a user interface that draws itself (the setup dialog).
#pragma once

#include <cstdint>

namespace platform {

struct UiCanvas {
    uint32_t* pixels;  // 0xAARRGGBB, rows top first; null while no UI window is open
    int width;
    int height;
    int pointerX;  // -1 while the pointer is outside the window
    int pointerY;
    // Since the last endUiFrame: the left button went down / up, wheel steps (away
    // from the user positive).
    bool pressed;
    bool released;
    int wheel;
};

// The open UI window's canvas; the ui_window.h calls open, show and close it, and
// uiTexture's images are platform::Image records.
UiCanvas& uiCanvas();

}  // namespace platform
