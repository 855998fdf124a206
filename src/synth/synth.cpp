/*
 * Defines the engine's global state and clears its used delay records.
 */
#include "synth/synth.h"

#include <cstring>

namespace synth {

Synth synth;
DelayPool delayPool;

void clearDelayPool() {
    std::memset(delayPool.records, 0, sizeof(DelayRecord) * delayPool.used);
    delayPool.used = 0;
}

}  // namespace synth
