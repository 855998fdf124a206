#pragma once
// Build side of the launcher file: compress the player and attach it to the stub.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "launcher/payload.h"

namespace launcher {

// An LZMA-alone stream with the real unpacked size in its header and no end marker.
// preset is liblzma's level (0..9), optionally or-ed with LZMA_PRESET_EXTREME;
// `properties`, when given, replaces the preset's lc, lp and pb.
std::string encodeStream(std::span<const uint8_t> player, uint32_t preset,
                         std::vector<uint8_t>& stream, const LzmaProperties* properties = nullptr);

// The little-endian number in bytes p[0 .. bytes-1] (ELF fields, LZMA header fields).
uint64_t readLe(const uint8_t* p, int bytes);

// Cuts an ELF program down to what the loader reads: the section header table and
// everything after the last byte a program header covers (section names, comments)
// go. The program runs as before; tools no longer see its sections.
std::string trimProgram(std::vector<uint8_t>& program);

// The launcher file: stub, zero padding, the player's check word, then the stream at
// kPayloadOffset. Refuses a stub that does not fit before the check word and a stream
// that does not decode to exactly this player.
std::string assembleLauncher(std::span<const uint8_t> stub, std::span<const uint8_t> player,
                             std::span<const uint8_t> stream, std::vector<uint8_t>& file);

}  // namespace launcher
