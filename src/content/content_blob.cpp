/*
 * Turns a blob file in memory into one span per section, and such spans back into a file. Opening
 * copies no section bytes: the spans point into the caller's memory, which must outlive them.
 * Packing copies the sections into a new buffer behind a directory of their sizes.
 */
#include "content/content_blob.h"

#include <cstring>

namespace content {

namespace {

uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void appendU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

bool openBlobFile(const uint8_t* bytes, size_t size, ContentBlob& blob) {
    if (!bytes || size < kBlobHeaderBytes || std::memcmp(bytes, kBlobMagic, 4) != 0) return false;
    if (readU32(bytes + 4) != kSectionCount) return false;
    size_t offset = kBlobHeaderBytes;
    ContentBlob result;
    for (int s = 0; s < kSectionCount; ++s) {
        const size_t length = readU32(bytes + 8 + 4 * s);
        // `offset` never exceeds `size`, so this subtraction can't wrap. With size 50 and offset
        // 44, a length of 7 is refused because only 6 bytes remain.
        if (length > size - offset) return false;
        result.sections[s] = {bytes + offset, length};
        offset += length;
    }
    // Assigned only once every section fits, so a failed open leaves the caller's blob unchanged.
    blob = result;
    return true;
}

std::vector<uint8_t> packBlobFile(const ContentBlob& blob) {
    std::vector<uint8_t> out(kBlobMagic, kBlobMagic + 4);
    appendU32(out, kSectionCount);
    for (const ByteSpan& s : blob.sections) appendU32(out, uint32_t(s.size));
    for (const ByteSpan& s : blob.sections)
        if (s.size) out.insert(out.end(), s.data, s.data + s.size);
    return out;
}

}  // namespace content
