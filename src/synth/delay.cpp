#include <algorithm>
#include <cmath>

#include "synth/curves.h"
#include "synth/units.h"

namespace synth {

namespace {
constexpr uint32_t kPrefetchSlots = 32;  // two cache lines of floats ahead
}

// A bank of damped comb filters over the delay records at the cursor, one per
// line, with an LFO-modulated read tap, a dry path and a DC blocker. It runs in
// silent tracks too, so that tails ring out.
void delay(const UnitStep& unit) {
    const SongTables& song = synth.song;
    const uint32_t first = synth.delayCursor;
    // Each unit needs its lines plus the record after them (DC-blocker memory).
    if (first >= uint32_t(kDelayRecords)) return;
    const uint32_t lines = std::min<uint32_t>(unit.raw[7], kDelayRecords - 1 - first);
    synth.delayCursor = first + lines;
    delayPool.used = std::max(delayPool.used, first + lines + 1);
    DelayRecord* records = delayPool.records + first;

    double* s = unit.stack;
    const double x = s[-1];
    const double in = x * unit.p[0] * unit.p[0];
    double acc = x * unit.p[1];

    // With rate 0 the phase stays where it is, and with depth 0 the tap offset
    // is 0 whatever the sine gives: both are skipped then, exactly.
    uint32_t m = 0;
    if (unit.raw[4] != 0 || unit.raw[5] != 0) {
        const double depth = unit.p[5] * unit.p[5] * unit.p[5] * unit.p[5];
        const double rateStep = unit.p[4] * unit.p[4] * unit.p[4] * unit.p[4] / kDelayLfoScale;
        const double phase = fraction(records[0].lfoPhase + rateStep + 1.0);
        records[0].lfoPhase = float(phase);
        if (depth != 0.0)
            m = uint32_t(std::nearbyint((1.0 + std::sin(kTwoPi * phase)) * depth * kDelayLfoScale));
    }

    const double feedback = unit.p[2];
    const double damping = unit.p[3];
    const double pass = 1.0 - damping;
    const size_t firstLine = unit.raw[6], tableLines = song.delayLineCount();
    const uint32_t count =
        std::min(lines, uint32_t(firstLine < tableLines ? tableLines - firstLine : 0));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = std::max<uint32_t>(song.delayLength(firstLine + i), 1u);
        DelayRecord& r = records[i];
        uint32_t position = uint32_t(r.position);
        if (position >= length) position = 0;
        // The tap: position < length <= 65535 and m <= 32256 keep j inside the ring.
        uint32_t j = position;
        if (m != 0) {
            j += m;
            if (j >= length) j -= length;
        }
        // A ring is walked one slot a sample and its next cache line was last
        // touched a whole line length ago: fetch it early, so that sixty lines
        // do not each wait for memory every sixteenth sample.
        const uint32_t ahead = position + kPrefetchSlots;
        __builtin_prefetch(&r.ring[ahead < length ? ahead : ahead - length], 1);
        if (m != 0) {
            const uint32_t tapAhead = j + kPrefetchSlots;
            __builtin_prefetch(&r.ring[tapAhead < length ? tapAhead : tapAhead - length]);
        }
        const double d = r.ring[j];
        acc += d;
        const double memory = d * pass + damping * r.damping;
        r.damping = float(memory);
        r.ring[position] = float(in + feedback * memory);
        r.position = int32_t(position + 1 == length ? 0 : position + 1);
    }

    DelayRecord& dc = records[lines];
    const double y = flushDenormal((kDcPole * dc.dcOutput - dc.dcInput) + acc);
    dc.dcInput = float(acc);
    dc.dcOutput = float(y);
    s[-1] = y;
}

}  // namespace synth
