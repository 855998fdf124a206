#include <cmath>

#include "synth/curves.h"
#include "synth/units.h"

namespace synth {

namespace {

constexpr uint32_t kPrefetchSlots = 32;  // two cache lines of floats ahead

// What every line of a unit shares in one sample.
struct CombInput {
    double in;        // the input scaled by the input gain
    double feedback;  // p2
    double damping;   // p3
    double pass;      // 1 - p3
    uint32_t m;       // the tap offset
};

// The lines' comb filters, adding each line's tap to `acc` in line order.
// Without a tap offset (kTapped false, m = 0) a line reads the slot it writes.
template <bool kTapped>
double runLines(DelayRecord* records, const uint32_t* lengths, uint32_t count, const CombInput& c,
                double acc) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = lengths[i];
        DelayRecord& r = records[i];
        uint32_t position = uint32_t(r.position);
        if (position >= length) position = 0;  // a record left by another song
        // The tap: position < length <= 65535 and m <= 32256 keep j inside the ring.
        uint32_t j = position;
        if constexpr (kTapped) {
            j += c.m;
            if (j >= length) j -= length;
        }
        // A ring is walked one slot a sample and its next cache line was last
        // touched a whole line length ago: fetch it early, so that sixty lines
        // do not each wait for memory every sixteenth sample.
        const uint32_t ahead = position + kPrefetchSlots;
        __builtin_prefetch(&r.ring[ahead < length ? ahead : ahead - length], 1);
        if constexpr (kTapped) {
            const uint32_t tapAhead = j + kPrefetchSlots;
            __builtin_prefetch(&r.ring[tapAhead < length ? tapAhead : tapAhead - length]);
        }
        const double d = r.ring[j];
        acc += d;
        // The feedback reads the damping memory as stored, rounded to a float.
        r.damping = float(d * c.pass + c.damping * r.damping);
        r.ring[position] = float(c.in + c.feedback * r.damping);
        r.position = int32_t(position + 1 == length ? 0 : position + 1);
    }
    return acc;
}

}  // namespace

// A bank of damped comb filters over the unit's delay records, one per line,
// with an LFO-modulated read tap, a dry path and a DC blocker. It runs in
// silent tracks too, so that tails ring out.
void delay(const UnitStep& unit) {
    DelayRecord* records = delayPool.records + unit.firstRecord;
    double* s = unit.stack;
    const double x = s[-1];
    double acc = x * unit.p[1];
    CombInput c{x * unit.p[0] * unit.p[0], unit.p[2], unit.p[3], 1.0 - unit.p[3], 0};

    // With rate 0 the phase stays where it is, and with depth 0 the tap offset
    // is 0 whatever the sine gives: both are skipped then, exactly.
    if (unit.raw[4] != 0 || unit.raw[5] != 0) {
        const double depth = unit.p[5] * unit.p[5] * unit.p[5] * unit.p[5];
        const double rateStep = unit.p[4] * unit.p[4] * unit.p[4] * unit.p[4] / kDelayLfoScale;
        const double phase = fraction(records[0].lfoPhase + rateStep + 1.0);
        records[0].lfoPhase = float(phase);
        if (depth != 0.0)
            c.m =
                uint32_t(std::nearbyint((1.0 + std::sin(kTwoPi * phase)) * depth * kDelayLfoScale));
    }

    const uint32_t* lengths = synth.delayLengths + unit.firstRecord;
    acc = c.m == 0 ? runLines<false>(records, lengths, unit.tappedLines, c, acc)
                   : runLines<true>(records, lengths, unit.tappedLines, c, acc);

    DelayRecord& dc = records[unit.lines];
    const double y = flushDenormal((kDcPole * dc.dcOutput - dc.dcInput) + acc);
    dc.dcInput = float(acc);
    dc.dcOutput = float(y);
    s[-1] = y;
}

}  // namespace synth
