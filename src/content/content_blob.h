// How the content blob is carried: one byte span per section, each read from its
// own start, so that a content whose sections have other sizes than the shipped
// one loads the same way.
//
// A blob file (the built-in show and `--content` files) holds the sections in
// storage order after a small directory:
//   bytes 0..3    "RZCB"
//   bytes 4..7    section count (uint32, little-endian) = kSectionCount
//   then          kSectionCount byte sizes (uint32 each), in storage order
//   then          the sections, back to back
// The unused reserved area of the original layout is not carried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace content {

struct ByteSpan {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Storage order of the sections.
enum Section {
    kTextureListsSection,      // texture lists (byte stream)
    kTextureListCountSection,  // uint32
    kOpArgCountSection,        // uint32 x 62
    kEventCountSection,        // uint32
    kEventsSection,            // 181 bytes per event
    kMaterialsSection,         // 255 x 16 bytes
    kCamerasSection,           // 254 x 8 int16
    kScenesSection,            // 16-bit words
    kReplicatorsSection,       // 16-bit words, 4 per object
    kSectionCount
};

struct ContentBlob {
    ByteSpan sections[kSectionCount];
};

constexpr char kBlobMagic[4] = {'R', 'Z', 'C', 'B'};
constexpr size_t kBlobHeaderBytes = 8 + 4 * kSectionCount;

// Points `blob` at the sections of a blob file held in memory. False when the
// directory is missing or names more bytes than the file has.
bool openBlobFile(const uint8_t* bytes, size_t size, ContentBlob& blob);

// The blob file of the given sections.
std::vector<uint8_t> packBlobFile(const ContentBlob& blob);

}  // namespace content
