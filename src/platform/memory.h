// Large work areas that read as zero and cost nothing until touched.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Reserves `bytes` of zero-filled memory, committed page by page on first touch.
// Never freed: the blocks live as long as the process.
uint8_t* reserveZeroedMemory(size_t bytes);

}  // namespace platform
