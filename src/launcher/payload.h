#pragma once
// Layout of the launcher file and unpacking of the player it carries. Plain C: the stub
// is a C program, and the packer, tests and benchmarks call the same code from C++.
//
//   0 .. kCheckOffset-1           the stub program, then zero padding
//   kCheckOffset .. +3            CRC-32 of the unpacked player (little-endian)
//   kPayloadOffset .. end of file an LZMA-alone stream that decodes to the player
//
// The stream's 13-byte header: byte 0 the properties (lc, lp, pb), bytes 1..4 the
// dictionary size, bytes 5..12 the unpacked size (64-bit little-endian).

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
namespace launcher {
extern "C" {
#endif

// Page-aligned and well above any build of the stub, sanitizer builds included; the
// packer refuses a stub that does not fit in front of the check word. The intro build,
// whose stub is small, sets its own right behind it.
#ifdef RIZIVIZ_PAYLOAD_OFFSET
enum { kPayloadOffset = RIZIVIZ_PAYLOAD_OFFSET };
#else
enum { kPayloadOffset = 65536 };
#endif
// The intro build runs the player through liblzma's x86 branch filter before the LZMA
// encoder (call targets made absolute repeat, and compress better). The stream's header
// cannot say so: stub and packer agree on it when they are built.
#ifdef RIZIVIZ_PAYLOAD_X86_FILTER
enum { kX86Filter = 1 };
#else
enum { kX86Filter = 0 };
#endif
enum {
    kCheckSize = 4,
    kCheckOffset = kPayloadOffset - kCheckSize,
    kHeaderSize = 13,
    // No player comes near this; a larger header size is damage, not a player.
    kMaxPlayerSize = 256 << 20,
};

// A one-line reason why something failed (no trailing newline).
typedef struct Reason {
    char text[256];
} Reason;

// Bytes allocated with malloc; the receiver releases them with free(data).
typedef struct HeapBytes {
    uint8_t* data;
    size_t size;
} HeapBytes;

typedef struct LzmaProperties {
    uint32_t lc;  // literal context bits
    uint32_t lp;  // literal position bits
    uint32_t pb;  // position bits
    // 16-bit probability entries the decoder works on: 1846 + (768 << (lc + lp)).
    uint32_t probabilityEntries;
} LzmaProperties;

// The byte is (pb * 5 + lp) * 9 + lc; split by repeated subtraction. pb comes out as 5
// for bytes above 224, which no decoder accepts.
LzmaProperties splitProperties(uint8_t properties);

typedef struct PayloadHeader {
    LzmaProperties properties;
    uint32_t unpackedSize;  // low 32 bits of the header's size; the high half is ignored
} PayloadHeader;

// Each of these returns true on success, else false with `reason` filled in.

bool readHeader(const uint8_t* stream, size_t size, PayloadHeader* header, Reason* reason);

// Decodes an LZMA-alone stream whose header holds the real size into `out` (empty on
// failure). Only the properties byte and the low 32 bits of the size are read: the
// dictionary never needs to be larger than the output, so the header's dictionary size
// does not matter.
bool decodeStream(const uint8_t* stream, size_t size, HeapBytes* out, Reason* reason);

// The whole launcher-file check: decode, then compare the player's CRC-32 with the
// check word, since a raw LZMA stream carries no check of its own.
bool unpackPlayer(uint32_t check, const uint8_t* stream, size_t size, HeapBytes* player,
                  Reason* reason);

// Reads the check word and the stream from a launcher file (the running launcher passes
// "/proc/self/exe").
bool readLauncherFile(const char* path, uint32_t* check, HeapBytes* stream, Reason* reason);

uint32_t playerCheck(const uint8_t* player, size_t size);

#ifdef __cplusplus
}  // extern "C"
}  // namespace launcher
#endif
