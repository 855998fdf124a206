// The player's artwork (dialog logo, window icon) as reviewable text: a size
// line "W H", sixteen palette lines "I RRGGBB" (I a hex digit), then H rows of
// W hex digits, each a palette index. Lines starting with '#' are comments.
// The text ends at its size or at a NUL, whichever comes first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shell {

// Decodes into rgba (width × height × 4 bytes, rows top first, alpha 255).
// False, with rgba cleared, when the text is not an image of exactly that size
// or has a malformed line.
bool decodePaletteImage(const char* text, size_t size, int width, int height, uint8_t* rgba);

}  // namespace shell
