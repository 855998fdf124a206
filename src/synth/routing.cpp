// The units that move signals rather than make or shape them: modulation of
// unit-state words, panning, the block's sends and the master's sums of them.
#include "synth/unit_table.h"
#include "synth/units.h"

namespace synth {

// Writes the scaled top into word p1 of the block (any unit: later ones see it
// this sample, earlier ones the next). The top stays.
void modulate(const UnitStep& unit) {
    const double amount = 2.0 * (unit.p[0] - 0.5);
    setWord(unit.block->words, unit.raw[1], amount * unit.stack[-1]);
}

// Mono to stereo: right x p0 below, left x (1 - p0) on top.
void pan(const UnitStep& unit) {
    double* s = unit.stack;
    const double x = s[-1];
    const double right = x * unit.p[0];
    s[-1] = right;
    s[0] = x - right;
}

void output(const UnitStep& unit) {
    Block& block = *unit.block;
    const double* s = unit.stack;
    const double left = s[-1];
    const double right = s[-2];
    block.auxSend[0] = float(left * unit.p[1]);
    block.auxSend[1] = float(right * unit.p[1]);
    block.mainSend[0] = float(left * unit.p[0]);
    block.mainSend[1] = float(right * unit.p[0]);
}

namespace {

// Sums the main or aux sends of the eleven tracks, as written earlier in this sample.
template <bool kAux>
void accumulateSends(const UnitStep& unit) {
    double left = 0.0, right = 0.0;
    for (int t = 0; t < kTracks; ++t) {
        const Block& track = synth.blocks[t];
        const float* send = kAux ? track.auxSend : track.mainSend;
        left += send[0];
        right += send[1];
    }
    double* s = unit.stack;
    s[0] = right;
    s[1] = left;
}

// Any other selector sums nothing.
void accumulateNothing(const UnitStep& unit) {
    double* s = unit.stack;
    s[0] = 0.0;
    s[1] = 0.0;
}

}  // namespace

UnitProc accumulateFor(const uint8_t* raw) {
    switch (raw[0]) {
        case kSendsMain:
            return accumulateSends<false>;
        case kSendsAux:
            return accumulateSends<true>;
        default:
            return accumulateNothing;
    }
}

}  // namespace synth
