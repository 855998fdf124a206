// The synthesizer's state: twelve blocks (eleven tracks and the master), the
// signal stack the units pass values on, the unit programs read from the song's
// streams, the delay pool and the noise seed. Everything is computed in double
// precision and rounded to single precision where it is stored.
#pragma once

#include <bit>
#include <cstdint>

#include "synth/song.h"

namespace synth {

constexpr int kUnitsPerBlock = 32;
constexpr int kWordsPerUnit = 8;
constexpr int kBlockWords = kUnitsPerBlock * kWordsPerUnit;
constexpr int kStackSize = 8;
constexpr int kRegisters = 8;
constexpr int kDelayRecords = 468;
constexpr int kDelayRing = 65536;

struct Block {
    int32_t releaseCount;  // nonzero forces the block's envelopes into release
    int32_t note;          // 0: silent
    // Unit k owns words 8k..8k+7: single-precision floats, except an envelope's
    // stage word, which holds an integer.
    uint32_t words[kBlockWords];
    float auxSend[2];   // left, right
    float mainSend[2];  // left, right
};

// Values stay in double precision on the stack. How many values stand on it
// when a unit starts is fixed by the unit stream, so it is worked out once, when
// the programs are read (UnitStep::stack), and nothing counts them at run time.
struct SignalStack {
    double values[kStackSize];
};

struct UnitStep;
using UnitProc = void (*)(const UnitStep& unit);

// One unit of a block's stream with its parameter registers and raw bytes,
// read from the parameter stream, bound to where it works. A register holds
// byte / 128, which single precision stores exactly; it is kept as a double so
// that every product of registers is computed in double precision. The streams
// never change, so they are read once per render rather than once per sample:
// the units see the same values either way.
struct UnitStep {
    UnitProc run;
    Block* block;
    uint32_t* w;    // the unit's state: words 8k..8k+7 of its block
    double* stack;  // the slot above the top when the unit starts: the top is stack[-1]
    double p[kRegisters];
    uint8_t raw[kRegisters];
    uint8_t opcode;
    double knee;  // the waveshaper knee of the unit's drive parameter, if it has one
    // An oscillator's last pitch and the phase increment it gives (a pure
    // function of the pitch, kept to skip the power of two while it stands still).
    mutable double lastPitch;
    mutable double lastIncrement;
    // A delay unit's records: the cursor walk is the same every sample, so each
    // unit's first record is known when it is bound. Its first `tappedLines`
    // lines have a length in the table; record firstRecord + lines holds its
    // DC-blocker memory.
    uint32_t firstRecord;
    uint32_t lines;
    uint32_t tappedLines;
};

struct BlockProgram {
    UnitStep units[kUnitsPerBlock];
    int unitCount;
};

struct Synth {
    SongTables song;
    Block blocks[kBlocks];
    BlockProgram programs[kBlocks];
    SignalStack stack;
    uint32_t delayCursor = 0;  // first record of the next delay unit to be bound
    // The line length of each delay record, from the table (at least 1), set
    // when the unit that owns the record is bound.
    uint32_t delayLengths[kDelayRecords];
    int32_t noiseSeed = 1;
};

extern Synth synth;

struct DelayRecord {
    int32_t position;  // write index, below the line's length
    float damping;     // low-pass memory of the feedback path
    float dcInput;     // DC blocker memory, used in the record after a unit's last line
    float dcOutput;
    float lfoPhase;  // used in a unit's first record
    float ring[kDelayRing];
};

// About 117 MiB, zero until touched; `used` marks how far records were handed
// to units so that a reset only clears those.
struct DelayPool {
    DelayRecord records[kDelayRecords];
    uint32_t used;
};

extern DelayPool delayPool;

// Zeroes the delay records touched so far (tests render more than once per process).
void clearDelayPool();

inline double wordValue(const uint32_t* w, int i) {
    return std::bit_cast<float>(w[i]);
}
inline void setWord(uint32_t* w, int i, double v) {
    w[i] = std::bit_cast<uint32_t>(float(v));
}

}  // namespace synth
