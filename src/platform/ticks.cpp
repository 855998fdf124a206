#include "platform/ticks.h"

#include <SDL.h>

namespace platform {

namespace {
bool isVirtual = false;
uint32_t virtualMs = 0;
uint32_t speed = 1;
}  // namespace

uint32_t getTickCount() {
    if (isVirtual) return virtualMs;
    // SDL counts from its own start (the first reading at the latest), not the
    // machine's, so the 32-bit count cannot wrap in the middle of a show on a machine
    // that has been up for weeks.
    return uint32_t(SDL_GetTicks64() * speed);
}

void useVirtualTicks(uint32_t ms) {
    isVirtual = true;
    virtualMs = ms;
}
void setVirtualTicks(uint32_t ms) {
    virtualMs = ms;
}
void advanceVirtualTicks(uint32_t ms) {
    virtualMs += ms;
}
void useSteadyTicks() {
    isVirtual = false;
}
void setTickSpeed(uint32_t factor) {
    speed = factor ? factor : 1;
}

}  // namespace platform
