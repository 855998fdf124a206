#pragma once

#include <cstdint>
#include <string>

#include "files.h"

namespace tool {

// Writes a width x height image of B, G, R, A bytes (the engine's pixel order),
// rows top first, as an RGBA PNG into `output` (not committed). Fails the tool on
// error.
void writePngBgra(OutputFile& output, const uint8_t* bgra, int width, int height,
                  bool keepAlpha = true);

}  // namespace tool
