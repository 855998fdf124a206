#pragma once
// Filling in a Reason (payload.h): one line of text, what the launcher prints after
// "riziviz: " when it gives up. Used by the launcher's C sources.

#include "launcher/payload.h"

// Writes the printf-style message into `reason` (cut at its size) and returns false, so
// a failing call reads `return failWith(reason, "...", ...);`.
bool failWith(Reason* reason, const char* format, ...) __attribute__((format(printf, 2, 3)));
