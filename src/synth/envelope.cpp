#include "synth/curves.h"
#include "synth/units.h"

namespace synth {

// Attack, decay, sustain, release on w1 (level), stage in w0; w2 adds to the gain.
void envelope(const UnitStep& unit) {
    const Block& block = *unit.block;
    uint32_t* w = unit.w;
    if (block.note == 0) {
        *unit.stack = 0.0;
        return;
    }
    int32_t stage = int32_t(w[0]);
    if (block.releaseCount != 0) stage = kStageRelease;
    double level = wordValue(w, 1);
    switch (stage) {
        case kStageAttack:
            level += rate(unit.raw[0]);
            if (level >= 1.0) {
                level = 1.0;
                stage = kStageDecay;
            }
            break;
        case kStageDecay:
            level -= rate(unit.raw[1]);
            if (level <= unit.p[2]) {  // a sustain of 1 or more ends the decay at once
                level = unit.p[2];
                stage = kStageSustain;
            }
            break;
        case kStageRelease:
            level -= rate(unit.raw[3]);
            if (level <= 0.0) {
                level = 0.0;
                stage = kStageFinished;
            }
            break;
        default:
            break;
    }
    w[0] = uint32_t(stage);
    setWord(w, 1, level);
    *unit.stack = level * (unit.p[4] + wordValue(w, 2));
}

}  // namespace synth
