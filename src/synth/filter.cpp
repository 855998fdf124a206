#include "synth/curves.h"
#include "synth/unit_table.h"
#include "synth/units.h"

namespace synth {

// State-variable filter: w0 low, w1 high, w2 band, w3 coefficient, input w4
// adds to the cutoff before squaring. The four mode bits name the outputs that add.
void filter(const UnitStep& unit) {
    uint32_t* w = unit.w;
    if (unit.block->note == 0) return;  // passes the top through, keeps its memories
    const double cutoff = unit.p[0] + wordValue(w, 4);
    const double f = cutoff * cutoff;
    setWord(w, 3, f);
    double* s = unit.stack;
    const double x = s[-1];
    const double band = wordValue(w, 2);
    const double low = wordValue(w, 0) + f * band;
    const double high = x - low - unit.p[1] * band;
    const double newBand = band + f * high;
    setWord(w, 0, low);
    setWord(w, 1, high);
    setWord(w, 2, newBand);
    const uint8_t mode = unit.raw[2];
    double y = 0.0;
    if (mode & kFilterLow) y += low;
    if (mode & kFilterHigh) y += high;
    if (mode & kFilterBand) y += newBand;
    if (mode & kFilterPeak) y += low - high;
    s[-1] = flushDenormal(y);
}

}  // namespace synth
