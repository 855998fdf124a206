/*
 * Defines the single pointer shared by all drawing code.
 */
#include "gfx/engine_device.h"

namespace gfx {
// Constant-initialised, so null before any static constructor runs.
Device* engineDevice = nullptr;
}
