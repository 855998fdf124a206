// The one device the engine draws with. The shell's device setup makes and
// releases it; the texture generator, the renderer and the frame driver draw with
// it. Null until then: texture slots are not made and nothing is drawn.
#pragma once

#include "gfx/device.h"

namespace gfx {

extern Device* engineDevice;

}  // namespace gfx
