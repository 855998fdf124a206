// The song clock and the render entry: rows of 1722 samples, notes fetched
// from the patterns at the start of each row, eleven track blocks and the
// master block run every sample, the master's main send written as 16-bit PCM.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "synth/song.h"

namespace synth {

// The buffer the song is rendered into and played from: 539.95 s of 16-bit
// stereo, of which the song fills the first kSongBytes; the rest plays silence.
constexpr size_t kSongBufferBytes = 95247360;
extern uint8_t songBuffer[kSongBufferBytes];

// Frames of the current render that are complete in the buffer, stored with
// release order after every frame: a reader that loads it with acquire order
// may read that many frames from the buffer's start.
extern std::atomic<uint32_t> framesWritten;

// Updates track t's block from the note-pattern byte of row r.
void fetchNote(int track, int row);

// Clamps to [-1, 1] (NaN gives 1), scales by 32767 and rounds half to even.
int16_t pcmSample(double value);

// Renders sample s of row r: runs every block and writes one frame to `out`.
void renderFrame(int row, int sample, uint8_t* out);

// The render thread's entry: renders the whole song (synth.song) into the first
// kSongBytes of `buffer` and returns. Nothing beyond them is written.
void renderSong(void* buffer);

// The same render in slices, for a caller without a thread (the browser renders
// between frames): startSongRender once, then renderSongFrames until it returns
// kFrames. The frames come out as renderSong writes them.
void startSongRender();
// Renders up to `count` more frames into `buffer`; returns the frames done so far.
uint32_t renderSongFrames(void* buffer, uint32_t count);

}  // namespace synth
