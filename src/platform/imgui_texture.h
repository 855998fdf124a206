// RGBA pixels as a GL texture for ImGui::Image, in the GL context current now.
#pragma once

#include <cstdint>

namespace platform {

// Rows top first. Leaves the new texture bound and the unpack alignment at 4;
// `smoothMinify` picks linear minification (nearest otherwise), magnification is
// always nearest so that pixels stay sharp when zoomed.
unsigned makeImguiTexture(const uint8_t* rgba, int width, int height, bool smoothMinify);

}  // namespace platform
