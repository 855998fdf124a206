/*
 * Holds the shared display settings and derives the picture's viewport from them.
 */
#include "shell/display.h"

namespace shell {

Display display;

gfx::D3DVIEWPORT9 pictureViewport() {
    // At 1920 x 1080, 5760 > 4320, so width becomes 1440 and X 240.
    const int w = display.backBufferWidth, h = display.backBufferHeight;
    int width = w, height = h;
    if (int64_t(w) * 3 > int64_t(h) * 4)
        width = int(int64_t(h) * 4 / 3);
    else
        height = int(int64_t(w) * 3 / 4);
    return {gfx::DWORD((w - width) / 2),
            gfx::DWORD((h - height) / 2),
            gfx::DWORD(width),
            gfx::DWORD(height),
            0.0f,
            1.0f};
}

}  // namespace shell
