#include <iterator>

#include "synth/units.h"

namespace synth {

namespace {

// Stack arithmetic, one procedure per selector; a stereo pair is left on top
// of right. The program reader has made sure that the values a selector takes
// are there.

// The depth a unit starts on is worked out when the programs are read, so a
// drop has nothing to do.
void drop(const UnitStep&) {}

void add(const UnitStep& unit) {
    double* s = unit.stack;
    s[-2] = s[-1] + s[-2];
}

void multiply(const UnitStep& unit) {
    double* s = unit.stack;
    s[-2] = s[-1] * s[-2];
}

void duplicate(const UnitStep& unit) {
    double* s = unit.stack;
    s[0] = s[-1];
}

void swap(const UnitStep& unit) {
    double* s = unit.stack;
    const double top = s[-1];
    s[-1] = s[-2];
    s[-2] = top;
}

void addKeep(const UnitStep& unit) {
    double* s = unit.stack;
    s[-1] += s[-2];
}

void multiplyKeep(const UnitStep& unit) {
    double* s = unit.stack;
    s[-1] *= s[-2];
}

void stereoAdd(const UnitStep& unit) {
    double* s = unit.stack;
    const double l1 = s[-1], r1 = s[-2], l2 = s[-3], r2 = s[-4];
    s[-4] = r1 + r2;
    s[-3] = l1 + l2;
}

// By selector; 0 and 9 to 255 leave the stack as a drop does.
constexpr UnitProc kSelectors[] = {drop, drop,    add,          multiply, duplicate,
                                   swap, addKeep, multiplyKeep, stereoAdd};

}  // namespace

UnitProc stackopFor(const uint8_t* raw) {
    return raw[0] < std::size(kSelectors) ? kSelectors[raw[0]] : drop;
}

}  // namespace synth
