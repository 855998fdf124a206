// Reads the payload back from the launcher file and unpacks it with liblzma's single-call raw
// decoder. readLauncherFile delivers the check word and the compressed stream; unpackPlayer passes
// the stream to decodeStream, which has readHeader vet the header first, and then compares the
// player's CRC-32 with the check word. A failing step records its message in the Reason and leaves
// the caller no buffer to free. On success the caller owns the returned HeapBytes and releases its
// data with free.
#define _POSIX_C_SOURCE 200809L
#include "launcher/payload.h"

#include <errno.h>
#include <fcntl.h>
#include <lzma.h>
#include <stdlib.h>
#include <unistd.h>

#include "launcher/reason.h"

// The casts come before the shifts because a byte promotes to a signed int, where 0x80 << 24 would
// not fit.
static uint32_t readLe32(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// The messages shared by several failures (pointers to literals, which are not padded
// like arrays and merge with equal ones).
static const char* const kNoPayload = "the launcher carries no payload";
static const char* const kDamaged = "the payload is damaged or truncated";
static const char* const kUnsupported = "the payload's compression properties are not supported";
static const char* const kOutOfMemory = "out of memory while unpacking the player";

// Expects a code other than LZMA_OK. decodeStream ignores the result and relies on its own `ok`.
static bool lzmaFailure(lzma_ret ret, Reason* reason) {
    switch (ret) {
        case LZMA_MEM_ERROR:
            return failWith(reason, "%s", kOutOfMemory);
        case LZMA_OPTIONS_ERROR:
        case LZMA_PROG_ERROR:  // liblzma's answer to lc + lp above 4
            return failWith(reason, "%s", kUnsupported);
        case LZMA_DATA_ERROR:  // also input that ends before the player does
        case LZMA_BUF_ERROR:
            return failWith(reason, "%s", kDamaged);
        default:
            return failWith(reason, "cannot unpack the player (decoder error %d)", (int)ret);
    }
}

// Undoes (pb * 5 + lp) * 9 + lc by subtraction: 93 loses 45 twice, so pb is 2, and the remaining 3
// is below 9, so lp is 0 and lc is 3. Bytes from 225 up give a pb of 5, which readHeader refuses.
LzmaProperties splitProperties(uint8_t properties) {
    LzmaProperties p = {0};
    uint32_t d = properties;
    while (d > 44) {
        d -= 45;
        ++p.pb;
    }
    while (d > 8) {
        d -= 9;
        ++p.lp;
    }
    p.lc = d;
    p.probabilityEntries = 1846 + (768u << (p.lc + p.lp));
    return p;
}

bool readHeader(const uint8_t* stream, size_t size, PayloadHeader* header, Reason* reason) {
    if (size == 0) return failWith(reason, "%s", kNoPayload);
    if (size < kHeaderSize) return failWith(reason, "%s", kDamaged);
    header->properties = splitProperties(stream[0]);
    // Bytes 1 to 4 hold the dictionary size, which is passed over: decodeStream picks its own.
    header->unpackedSize = readLe32(stream + 5);
    if (header->properties.pb > 4) return failWith(reason, "%s", kUnsupported);
    // Also the low half of the "size unknown" marker (all 64 bits set).
    if (header->unpackedSize == 0 || header->unpackedSize > kMaxPlayerSize)
        return failWith(reason, "the payload records no valid player size (%u bytes)",
                        header->unpackedSize);
    return true;
}

bool decodeStream(const uint8_t* stream, size_t size, HeapBytes* out, Reason* reason) {
    *out = (HeapBytes){0};
    PayloadHeader header = {0};
    if (!readHeader(stream, size, &header, reason)) return false;

    // A match cannot reach back past the player's first byte, so a dictionary as large as the
    // player serves whatever the encoder used.
    lzma_options_lzma options = {0};
    options.dict_size =
        header.unpackedSize < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : header.unpackedSize;
    options.lc = header.properties.lc;
    options.lp = header.properties.lp;
    options.pb = header.properties.pb;
    // Our own packer writes no end marker; a stream from other encoders may carry one.
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(options, header.unpackedSize);
    const lzma_filter filters[] = {
        {LZMA_FILTER_X86, NULL}, {LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, NULL}};

    // readHeader has already ruled out zero and anything above kMaxPlayerSize, so the header
    // cannot ask for an unbounded allocation.
    uint8_t* player = malloc(header.unpackedSize);
    if (!player) return failWith(reason, "%s", kOutOfMemory);
    // `used` is both the starting position and, afterwards, the position reached. If it stops at
    // 990 in a stream of 1000 bytes, 10 are stray.
    size_t used = kHeaderSize, produced = 0;
    const lzma_ret ret =
        lzma_raw_buffer_decode(kX86Filter ? filters : filters + 1, NULL, stream, &used, size,
                               player, &produced, header.unpackedSize);
    bool ok = false;
    if (ret != LZMA_OK)
        lzmaFailure(ret, reason);
    else if (produced != header.unpackedSize)
        failWith(reason, "%s", kDamaged);
    else if (used != size)
        failWith(reason, "the payload has %zu stray bytes after its end", size - used);
    else
        ok = true;
    if (!ok) {
        free(player);
        return false;
    }
    *out = (HeapBytes){player, header.unpackedSize};
    return true;
}

uint32_t playerCheck(const uint8_t* player, size_t size) {
    return lzma_crc32(player, size, 0);
}

bool unpackPlayer(uint32_t check, const uint8_t* stream, size_t size, HeapBytes* player,
                  Reason* reason) {
    if (!decodeStream(stream, size, player, reason)) return false;
    // Catches damage that still decodes to the right length.
    if (playerCheck(player->data, player->size) != check) {
        free(player->data);
        *player = (HeapBytes){0};
        return failWith(reason, "%s", kDamaged);
    }
    return true;
}

// Reads exactly `size` bytes; a file that ends early fails as an input/output error.
static bool readAll(int fd, uint8_t* bytes, size_t size) {
    // read may deliver less than asked, hence the loop. With size 0 it touches nothing, which an
    // empty payload needs since its data pointer is NULL.
    while (size > 0) {
        const ssize_t n = read(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        // read does not set errno at the end of a file, and the caller's message prints it.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        bytes += n;
        size -= (size_t)n;
    }
    return true;
}

bool readLauncherFile(const char* path, uint32_t* check, HeapBytes* stream, Reason* reason) {
    *stream = (HeapBytes){0};
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    // A failed open also becomes a negative length, so one test below covers both failures.
    const off_t length = fd < 0 ? -1 : lseek(fd, 0, SEEK_END);
    const size_t size = length < kPayloadOffset ? 0 : (size_t)(length - kPayloadOffset);
    uint8_t word[kCheckSize];
    bool ok = false;
    // The order matters: each test relies on the ones before it having passed. A file of exactly
    // kPayloadOffset bytes gets through with an empty stream, and readHeader then reports the
    // missing payload.
    if (length < 0)
        failWith(reason, "cannot read %s: %m", path);
    else if (length < kPayloadOffset)  // not even the stub: nothing was attached
        failWith(reason, "%s", kNoPayload);
    else if (size > kMaxPlayerSize)
        failWith(reason, "the payload is larger than any player");
    else if (size && !(stream->data = malloc(size)))
        failWith(reason, "%s", kOutOfMemory);
    // The check word lies right before the stream.
    else if (lseek(fd, kCheckOffset, SEEK_SET) != kCheckOffset || !readAll(fd, word, kCheckSize) ||
             !readAll(fd, stream->data, size))
        failWith(reason, "cannot read %s: %m", path);
    else
        ok = true;
    if (fd >= 0) close(fd);
    if (!ok) {
        // The pointer is NULL if the failure came before the allocation, which free accepts.
        free(stream->data);
        stream->data = NULL;
        return false;
    }
    // The size and the check word are stored only on success.
    stream->size = size;
    *check = readLe32(word);
    return true;
}
