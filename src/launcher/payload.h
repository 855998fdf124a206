#pragma once
// Layout of the launcher file and unpacking of the player it carries.
//
//   0 .. kCheckOffset-1           the stub program, then zero padding
//   kCheckOffset .. +3            CRC-32 of the unpacked player (little-endian)
//   kPayloadOffset .. end of file an LZMA-alone stream that decodes to the player
//
// The stream's 13-byte header: byte 0 the properties (lc, lp, pb), bytes 1..4 the
// dictionary size, bytes 5..12 the unpacked size (64-bit little-endian).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace launcher {

// Page-aligned and well above any build of the stub, sanitizer builds included; the
// packer refuses a stub that does not fit in front of the check word. The intro build,
// whose stub is small, sets its own close above it.
#ifdef RIZIVIZ_PAYLOAD_OFFSET
inline constexpr uint32_t kPayloadOffset = RIZIVIZ_PAYLOAD_OFFSET;
#else
inline constexpr uint32_t kPayloadOffset = 65536;
#endif
// The intro build runs the player through liblzma's x86 branch filter before the LZMA
// encoder (call targets made absolute repeat, and compress better). The stream's header
// cannot say so: stub and packer agree on it when they are built.
#ifdef RIZIVIZ_PAYLOAD_X86_FILTER
inline constexpr bool kX86Filter = true;
#else
inline constexpr bool kX86Filter = false;
#endif
inline constexpr uint32_t kCheckSize = 4;
inline constexpr uint32_t kCheckOffset = kPayloadOffset - kCheckSize;
inline constexpr uint32_t kHeaderSize = 13;
// No player comes near this; a larger header size is damage, not a player.
inline constexpr uint32_t kMaxPlayerSize = 256u << 20;
// The low half of the "size unknown" marker (all 64 bits set).
inline constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;

struct LzmaProperties {
    uint32_t lc = 0;  // literal context bits
    uint32_t lp = 0;  // literal position bits
    uint32_t pb = 0;  // position bits
    // 16-bit probability entries the decoder works on: 1846 + (768 << (lc + lp)).
    uint32_t probabilityEntries = 0;
};

// The byte is (pb * 5 + lp) * 9 + lc; split by repeated subtraction. pb comes out as 5
// for bytes above 224, which no decoder accepts.
LzmaProperties splitProperties(uint8_t properties);

struct PayloadHeader {
    LzmaProperties properties;
    uint32_t unpackedSize = 0;  // low 32 bits of the header's size; the high half is ignored
};

// Empty string on success, else a one-line reason.
std::string readHeader(std::span<const uint8_t> stream, PayloadHeader& header);

// Decodes an LZMA-alone stream whose header holds the real size. Only the properties
// byte and the low 32 bits of the size are read: the dictionary never needs to be
// larger than the output, so the header's dictionary size does not matter.
std::string decodeStream(std::span<const uint8_t> stream, std::vector<uint8_t>& out);

// The whole launcher-file check: decode, then compare the player's CRC-32 with the
// check word, since a raw LZMA stream carries no check of its own.
std::string unpackPlayer(uint32_t check, std::span<const uint8_t> stream,
                         std::vector<uint8_t>& player);

// Reads the check word and the stream from a launcher file (the running launcher passes
// "/proc/self/exe").
std::string readLauncherFile(const char* path, uint32_t& check, std::vector<uint8_t>& stream);

uint32_t playerCheck(std::span<const uint8_t> player);

}  // namespace launcher
