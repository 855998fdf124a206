#include "synth/curves.h"
#include "synth/units.h"

namespace synth {

// Waveshaping through a sample-and-hold: w1 counts down by p1^2 a sample and the
// held value w0 is refreshed each time it runs out.
void distort(const UnitStep& unit) {
    uint32_t* w = unit.w;
    if (unit.block->note == 0) return;  // passes the top through
    double counter = wordValue(w, 1) - unit.p[1] * unit.p[1];
    double* s = unit.stack;
    const double x = s[-1];
    if (counter <= 0.0) {
        counter += 1.0;
        setWord(w, 0, shape(x, unit.knee));
    }
    setWord(w, 1, counter);
    s[-1] = wordValue(w, 0);
}

}  // namespace synth
