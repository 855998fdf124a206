#include "platform/thread.h"

#include <thread>

namespace platform {

void startDetachedThread(void (*entry)(void*), void* argument) {
    std::thread(entry, argument).detach();
}

}  // namespace platform
