#include "platform/thread.h"

#include <system_error>
#include <thread>

namespace platform {

bool startDetachedThread(void (*entry)(void*), void* argument) {
    try {
        std::thread(entry, argument).detach();
        return true;
    } catch (const std::system_error&) {
        // No thread to be had (process or memory limits): the caller goes on without it.
        return false;
    }
}

}  // namespace platform
