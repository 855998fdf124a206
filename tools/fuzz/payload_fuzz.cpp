// libFuzzer target for the launcher's payload reader: the check word (the first
// four bytes, little-endian) and the LZMA stream after it, as readLauncherFile
// returns them. Any bytes must give a player or a one-line reason, and a reason
// never an empty one.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "launcher/payload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint32_t check = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                           uint32_t(data[3]) << 24;
    launcher::HeapBytes player;
    launcher::Reason reason;
    reason.text[0] = '\0';
    const bool ok = launcher::unpackPlayer(check, data + 4, size - 4, &player, &reason);
    if (ok != (player.data != nullptr) || ok == (reason.text[0] != '\0')) std::abort();
    if (std::strchr(reason.text, '\n') || std::strstr(reason.text, "decoder error")) std::abort();
    std::free(player.data);
    return 0;
}
