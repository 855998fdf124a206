#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

uint8_t* reserveZeroedMemory(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // Nothing can run without its work areas.
    if (p == MAP_FAILED) {
        std::fprintf(stderr, "riziviz: out of memory (%zu bytes of work area)\n", bytes);
        std::abort();
    }
    return static_cast<uint8_t*>(p);
}

}  // namespace platform
