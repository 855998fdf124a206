#include "platform/thread.h"

#include <pthread.h>

#include <new>

namespace platform {

namespace {

struct ThreadStart {
    void (*entry)(void*);
    void* argument;
};

void* runThread(void* start) {
    const ThreadStart s = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    s.entry(s.argument);
    return nullptr;
}

}  // namespace

bool startDetachedThread(void (*entry)(void*), void* argument) {
    // No thread to be had (process or memory limits): the caller goes on without it.
    ThreadStart* start = new (std::nothrow) ThreadStart{entry, argument};
    if (!start) return false;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, runThread, start) != 0) {
        delete start;
        return false;
    }
    pthread_detach(thread);
    return true;
}

}  // namespace platform
