// Display settings: what "Start" takes from the setup dialog and device setup
// makes the device from (the device itself is gfx::engineDevice), and the
// Direct3D object the dialog asks about multisampling.
#pragma once

#include "gfx/device.h"

namespace shell {

struct Display {
    gfx::Direct3D9* d3d = nullptr;
    int backBufferWidth = 800;
    int backBufferHeight = 600;
    int windowed = 0;
};

extern Display display;

// The projection is 4:3 on every mode, so the picture takes the largest centred 4:3
// area of the back buffer (all of it on a 4:3 mode) and black bars the rest.
gfx::D3DVIEWPORT9 pictureViewport();

}  // namespace shell
