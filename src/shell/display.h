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

}  // namespace shell
