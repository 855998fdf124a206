#include "platform/web_page.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/window.h"

namespace platform {

namespace {

constexpr const char* kShowCanvas = "#rz-show";

void (*keyHandler)() = nullptr;

EM_BOOL keyDown(int, const EmscriptenKeyboardEvent*, void*) {
    if (keyHandler) keyHandler();
    return EM_TRUE;  // the key is the show's: the page does not scroll or search
}

}  // namespace

void* showCanvas() {
    return const_cast<char*>(kShowCanvas);
}

void sizeShowCanvas(int width, int height) {
    emscripten_set_canvas_element_size(kShowCanvas, width, height);
}

// The device setup places the "window": on the page that is the canvas's size. Full
// screen is the page's business, asked for in the click on Start (browsers allow it
// only there).
bool enterShowMode(void* window, int width, int height, bool) {
    emscripten_set_canvas_element_size(static_cast<const char*>(window), width, height);
    return true;
}

void runFrameLoop(void (*frame)()) {
    emscripten_set_main_loop(frame, 0, false);
}

void stopFrameLoop() {
    emscripten_cancel_main_loop();
}

void watchKeys(void (*onKey)()) {
    keyHandler = onKey;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, keyDown);
}

void announceShowEnd() {
    // clang-format off
    EM_ASM({ if (Module.onShowEnd) Module.onShowEnd(); });
    // clang-format on
}

}  // namespace platform
