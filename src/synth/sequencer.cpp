/*
 * Turns rows of pattern bytes into PCM frames. In each frame the tracks run first, fetching a note
 * when a row begins, and the master runs last so that its units can sum the sends just written.
 * startSongRender has to precede renderSongFrames: it builds the programs and zeroes
 * framesWritten, which is both the render's position and the signal to a reader that frames are
 * complete.
 */
#include "synth/sequencer.h"

#include <cmath>
#include <cstring>

#include "synth/interpreter.h"
#include "synth/synth.h"
#include "synth/units.h"

namespace synth {

uint8_t songBuffer[kSongBufferBytes];
std::atomic<uint32_t> framesWritten{0};

void fetchNote(int track, int row) {
    const SongTables& song = synth.song;
    if (!song.patternOrder) return;
    // Track 2 at row 130 reads entry 2 * 54 + 2 = 110, then byte 2 of that pattern.
    const uint8_t pattern = song.patternOrder[track * kOrderEntries + row / kRowsPerPattern];
    const size_t index = size_t(pattern) * kRowsPerPattern + size_t(row % kRowsPerPattern);
    if (index >= song.notePatternsSize) return;  // no such pattern: nothing changes
    const uint8_t b = song.notePatterns[index];
    if (b == kHoldByte) return;
    Block& block = synth.blocks[track];
    ++block.releaseCount;
    if (int8_t(b) >= 1) {  // 2..127 start a note; 0 and 128..255 only release
        block.releaseCount = 0;
        // Zeroed words put envelopes back in the attack stage, oscillators at phase 0 and
        // modulated inputs at 0.
        std::memset(block.words, 0, sizeof block.words);
        block.note = b;
    }
}

int16_t pcmSample(double value) {
    // The negated test also catches NaN; -1 gives -32767, so -32768 never occurs.
    const double clamped = !(value < 1.0) ? 1.0 : value <= -1.0 ? -1.0 : value;
    return int16_t(std::nearbyint(clamped * 32767.0));
}

void renderFrame(int row, int sample, uint8_t* out) {
    for (int t = 0; t < kTracks; ++t) {
        if (sample == 0) fetchNote(t, row);
        runBlock(t);
        Block& block = synth.blocks[t];
        // The first unit of a track is its envelope; stage 4 means its release ended.
        if ((block.words[0] & 0xFF) == kStageFinished) block.note = 0;
    }
    Block& master = synth.blocks[kMasterBlock];
    master.note = kMasterNote;
    runBlock(kMasterBlock);
    for (int channel = 0; channel < 2; ++channel) {
        const uint16_t v = uint16_t(pcmSample(master.mainSend[channel]));
        out[2 * channel] = uint8_t(v & 0xFF);
        out[2 * channel + 1] = uint8_t(v >> 8);
    }
}

void startSongRender() {
    readPrograms();
    framesWritten.store(0, std::memory_order_release);
}

uint32_t renderSongFrames(void* buffer, uint32_t count) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // Only this render writes the count, so it is where the render stands.
    uint32_t frame = framesWritten.load(std::memory_order_relaxed);
    // Compares with the frames left, so a huge count cannot overflow frame + count.
    const uint32_t end = kFrames - frame < count ? kFrames : frame + count;
    for (; frame < end; ++frame) {
        renderFrame(int(frame / kSamplesPerRow), int(frame % kSamplesPerRow),
                    out + size_t(frame) * kFrameBytes);
        framesWritten.store(frame + 1, std::memory_order_release);
    }
    return frame;
}

void renderSong(void* buffer) {
    startSongRender();
    renderSongFrames(buffer, kFrames);
}

}  // namespace synth
