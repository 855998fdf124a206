#include "platform/ticks.h"

#include <chrono>

namespace platform {

namespace {
bool isVirtual = false;
uint32_t virtualMs = 0;
uint32_t speed = 1;

// Counted from the program's start rather than the machine's, so the 32-bit count
// cannot wrap in the middle of a show on a machine that has been up for weeks.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

uint64_t steadyMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now() - programStart).count());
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
