// Sound output: plays one large 16-bit stereo 44 100 Hz buffer from its start
// while another thread is still writing it. The writer publishes how many frames
// are complete (stored with release order); playback reads only those and plays
// silence for a frame that is not written yet, counting it as an underrun.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

constexpr int kAudioRate = 44100;
constexpr int kAudioChannels = 2;
constexpr uint32_t kAudioFrameBytes = 4;

struct AudioSource {
    const uint8_t* buffer = nullptr;  // interleaved S16LE, left first
    uint32_t frames = 0;              // playable length of the buffer
    // Frames below *published are complete. Once it reaches writtenFrames the
    // writer is done and the rest of the buffer (never written) plays as it is.
    const std::atomic<uint32_t>* published = nullptr;
    uint32_t writtenFrames = 0;
};

// Opens the default output device (44 100 Hz, 2 channels, S16) and starts
// playback as soon as the writer has published the device's first period.
// False when there is no device: the caller goes on silently.
bool startAudioOutput(const AudioSource& source);

// Frames handed to the device so far, and how many of them were silence because
// the writer had not published them yet.
uint32_t audioFramesPlayed();
uint32_t audioUnderrunFrames();

// Copies frames [position, position + count) of the source into out (count × 4
// bytes): published frames from the buffer, the others as silence. Returns the
// number of silent frames that were due to an unpublished frame.
uint32_t fillAudio(const AudioSource& source, uint32_t position, uint8_t* out, uint32_t count);

// Stops playback and closes the device (at process exit).
void stopAudioOutput();

}  // namespace platform
