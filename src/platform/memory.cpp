/*
 * Maps anonymous pages, which the kernel supplies zeroed; a refused mapping, zero bytes included,
 * throws std::bad_alloc.
 */
#include "platform/memory.h"

#include <sys/mman.h>

#include <new>

namespace platform {

uint8_t* reserveZeroedMemory(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
}

}  // namespace platform
