// The published-frames rule every sound output shares: what playback may read of a
// buffer that is still being written.
#include <algorithm>
#include <cstring>

#include "platform/audio_output.h"

namespace platform {

uint32_t fillAudio(const AudioSource& source, uint32_t position, uint8_t* out, uint32_t count) {
    uint32_t ready = source.published ? source.published->load(std::memory_order_acquire) : 0;
    if (ready >= source.writtenFrames) ready = source.frames;
    ready = std::min(ready, source.frames);
    // Frames past the end of the buffer are silence, not underruns.
    const uint32_t end = std::min<uint64_t>(uint64_t(position) + count, source.frames);
    const uint32_t copyEnd = std::min(end, ready);
    const uint32_t copied = copyEnd > position ? copyEnd - position : 0;
    if (copied)
        std::memcpy(out, source.buffer + size_t(position) * kAudioFrameBytes,
                    size_t(copied) * kAudioFrameBytes);
    std::memset(out + size_t(copied) * kAudioFrameBytes, 0,
                size_t(count - copied) * kAudioFrameBytes);
    return end > position + copied ? end - position - copied : 0;
}

}  // namespace platform
