#pragma once

#include <cstdint>
#include <string>

namespace tool {

// Writes a width x height image of B, G, R, A bytes (the engine's pixel order),
// rows top first, as an RGBA PNG. Fails the tool on error.
void writePngBgra(const std::string& path, const uint8_t* bgra, int width, int height,
                  bool keepAlpha = true);

}  // namespace tool
