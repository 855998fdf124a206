#include "platform/ticks.h"

#include <chrono>

namespace platform {

namespace {
bool isVirtual = false;
uint32_t virtualMs = 0;
uint32_t speed = 1;

uint64_t steadyMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

uint32_t getTickCount() {
    if (isVirtual) return virtualMs;
    return uint32_t(steadyMs() * speed);
}

void useVirtualTicks(uint32_t ms) {
    isVirtual = true;
    virtualMs = ms;
}
void setVirtualTicks(uint32_t ms) { virtualMs = ms; }
void advanceVirtualTicks(uint32_t ms) { virtualMs += ms; }
void useSteadyTicks() { isVirtual = false; }
void setTickSpeed(uint32_t factor) { speed = factor ? factor : 1; }

}  // namespace platform
