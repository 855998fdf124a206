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

// The projection is 4:3 on every mode, so the picture takes the largest centred 4:3
// area of the back buffer (all of it on a 4:3 mode) and black bars the rest.
gfx::D3DVIEWPORT9 pictureViewport();

}  // namespace content
