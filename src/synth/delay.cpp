#include <algorithm>
#include <cmath>

#include "synth/curves.h"
#include "synth/units.h"

namespace synth {

// A bank of damped comb filters over the delay records at the cursor, one per
// line, with an LFO-modulated read tap, a dry path and a DC blocker. It runs in
// silent tracks too, so that tails ring out.
void delay(Block&, uint32_t*, const UnitStep& unit) {
    const SongTables& song = synth.song;
    const uint32_t first = synth.delayCursor;
    // Each unit needs its lines plus the record after them (DC-blocker memory).
    if (first >= uint32_t(kDelayRecords)) return;
    const uint32_t lines = std::min<uint32_t>(unit.raw[7], kDelayRecords - 1 - first);
    synth.delayCursor = first + lines;
    delayPool.used = std::max(delayPool.used, first + lines + 1);
    DelayRecord* records = delayPool.records + first;

    const double x = synth.stack.pop();
    const double in = x * unit.p[0] * unit.p[0];
    double acc = x * unit.p[1];

    const double depth = unit.p[5] * unit.p[5] * unit.p[5] * unit.p[5];
    const double rateStep = unit.p[4] * unit.p[4] * unit.p[4] * unit.p[4] / kDelayLfoScale;
    const double phase = fraction(records[0].lfoPhase + rateStep + 1.0);
    records[0].lfoPhase = float(phase);
    // With no depth the tap offset is 0 whatever the sine gives.
    const uint32_t m =
        depth == 0.0
            ? 0u
            : uint32_t(std::nearbyint((1.0 + std::sin(kTwoPi * phase)) * depth * kDelayLfoScale));

    const double feedback = unit.p[2];
    const double damping = unit.p[3];
    const size_t tableLines = song.delayLineCount();
    for (uint32_t i = 0; i < lines; ++i) {
        const size_t line = size_t(unit.raw[6]) + i;
        if (line >= tableLines) break;
        const uint32_t length = std::max<uint32_t>(song.delayLength(line), 1u);
        DelayRecord& r = records[i];
        uint32_t position = uint32_t(r.position);
        if (position >= length) position = 0;
        // position < length <= 65535 and m <= 32256 keep j inside the ring.
        uint32_t j = position + m;
        if (j >= length) j -= length;
        const double d = r.ring[j];
        acc += d;
        const double memory = d * (1.0 - damping) + damping * r.damping;
        r.damping = float(memory);
        r.ring[position] = float(in + feedback * memory);
        ++position;
        if (position >= length) position -= length;
        r.position = int32_t(position);
    }

    DelayRecord& dc = records[lines];
    const double y = flushDenormal((kDcPole * dc.dcOutput - dc.dcInput) + acc);
    dc.dcInput = float(acc);
    dc.dcOutput = float(y);
    synth.stack.push(y);
}

}  // namespace synth
