// The song as the synthesizer reads it: five constant tables (note patterns,
// pattern order, unit streams, parameter stream, delay lengths) and the fixed
// geometry of the song clock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace synth {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kTracks = 11;
constexpr int kBlocks = 12;  // the 11 track blocks, then the master block
constexpr int kMasterBlock = 11;
constexpr int kRowsPerPattern = 64;
constexpr int kOrderEntries = 54;  // pattern-order entries per track
constexpr int kRows = kOrderEntries * kRowsPerPattern;
constexpr int kSamplesPerRow = 1722;
constexpr uint32_t kFrames = uint32_t(kRows) * kSamplesPerRow;
constexpr uint32_t kFrameBytes = 4;  // 16-bit stereo
constexpr uint32_t kSongBytes = kFrames * kFrameBytes;
constexpr size_t kOrderBytes = size_t(kTracks) * kOrderEntries;

// Note-pattern bytes: 0 and 128..255 release, 1 holds, 2..127 start a note.
constexpr uint8_t kReleaseByte = 0;
constexpr uint8_t kHoldByte = 1;
constexpr int kMasterNote = 11;

// The tables are owned by whoever supplies the song (the built-in show data, a
// tool, a test); the engine only reads them. Sizes let the engine stay inside
// them whatever they hold.
struct SongTables {
    const uint8_t* notePatterns = nullptr;  // 64 bytes per pattern
    size_t notePatternsSize = 0;
    const uint8_t* patternOrder = nullptr;  // kOrderBytes, track-major
    const uint8_t* unitStreams = nullptr;   // 12 zero-terminated opcode lists
    size_t unitStreamsSize = 0;
    const uint8_t* parameters = nullptr;  // every unit's parameter bytes, in stream order
    size_t parametersSize = 0;
    const uint8_t* delayLengths = nullptr;  // little-endian uint16 lengths in samples
    size_t delayLengthsSize = 0;            // in bytes

    size_t delayLineCount() const { return delayLengthsSize / 2; }
    uint32_t delayLength(size_t i) const {
        return uint32_t(delayLengths[2 * i]) | uint32_t(delayLengths[2 * i + 1]) << 8;
    }
};

}  // namespace synth
