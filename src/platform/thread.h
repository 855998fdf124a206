// Background threads that run until their entry returns or the process ends.
#pragma once

namespace platform {

// Starts entry(argument) on a new thread at the default priority and keeps no
// handle: nothing waits for it. False, and nothing runs, when the system gives
// no thread.
bool startDetachedThread(void (*entry)(void*), void* argument);

}  // namespace platform
