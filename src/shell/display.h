// Display settings shared by device setup, the frame driver, the renderer and the
// texture generator: the Direct3D object, the device and the back-buffer size.
#pragma once

#include "gfx/device.h"

namespace content {

struct Display {
    gfx::Direct3D9* d3d = nullptr;
    gfx::Device* device = nullptr;
    int backBufferWidth = 800;
    int backBufferHeight = 600;
    int windowed = 0;
};

extern Display display;

}  // namespace content
