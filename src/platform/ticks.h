// The millisecond tick source (unsigned 32-bit, counted from program start).
// Play mode reads a steady clock; capture and tests switch to a virtual clock that
// only moves when told to.
#pragma once

#include <cstdint>

namespace platform {

uint32_t getTickCount();

// Virtual clock: from now on getTickCount() returns `ms` until changed.
void useVirtualTicks(uint32_t ms);
void setVirtualTicks(uint32_t ms);
void advanceVirtualTicks(uint32_t ms);
// Back to the steady clock.
void useSteadyTicks();
// Steady clock runs `factor` times faster (tests only; 1 = real time).
void setTickSpeed(uint32_t factor);

}  // namespace platform
