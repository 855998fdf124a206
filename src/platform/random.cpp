/*
 * Defines the one generator state that srand and rand share.
 */
#include "platform/random.h"

namespace platform {
Random randomState;
}
