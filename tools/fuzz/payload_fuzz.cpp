// libFuzzer target for the launcher's payload reader: the check word (the first
// four bytes, little-endian) and the LZMA stream after it, as readLauncherFile
// returns them. Any bytes must give a player or a one-line reason, and a reason
// never an empty one.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "launcher/payload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint32_t check = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                           uint32_t(data[3]) << 24;
    std::vector<uint8_t> player;
    const std::string error =
        launcher::unpackPlayer(check, std::span<const uint8_t>(data + 4, size - 4), player);
    if (error.empty() == player.empty()) std::abort();
    if (error.find("decoder error") != std::string::npos) std::abort();
    return 0;
}
