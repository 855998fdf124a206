// Device setup: creates the device for the chosen display settings and puts the
// scene database, the texture slots and the fixed transforms in their start
// state, ready for the content loader.
#pragma once

#include "gfx/d3d_types.h"

namespace shell {

// Creates the device on `window` (an SDL_Window*; null renders headless into the
// device's own back buffer) with shell::display's back-buffer size and
// windowed flag, presenting in step with the retrace. A window is first shown
// and placed, full screen in the back buffer's display mode unless windowed, and
// the device made once the display is in that mode (enterShowMode) and the given multisample type (2..16, anything else means
// none), then writes the scene defaults, 256 default 32 x 32 textures with
// Power 255, the white slot 253, the fixed view and the projection. Creates the
// Direct3D object first if there is none. False when the device cannot be made;
// nothing else is done then.
bool deviceSetup(void* window, gfx::D3DMULTISAMPLE_TYPE samples);

// For tools and tests: a headless device of width x height, windowed, no
// multisampling.
bool deviceSetupHeadless(int width, int height);

// Releases the device, then the Direct3D object, each only if it exists. The
// texture slots die with the device and are cleared.
void releaseGraphics();

}  // namespace shell
