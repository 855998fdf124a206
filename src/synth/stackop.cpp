#include "synth/units.h"

namespace synth {

namespace {
enum Selector : uint8_t {
    kDrop = 1,
    kAdd,
    kMultiply,
    kDuplicate,
    kSwap,
    kAddKeep,
    kMultiplyKeep,
    kStereoAdd
};
}

// Stack arithmetic by selector; a stereo pair is left on top of right. The
// program reader has made sure that the values a selector takes are there.
void stackop(const UnitStep& unit) {
    double* s = unit.stack;
    switch (unit.raw[0]) {
        case kDrop:
            break;
        case kAdd:
            s[-2] = s[-1] + s[-2];
            break;
        case kMultiply:
            s[-2] = s[-1] * s[-2];
            break;
        case kDuplicate:
            s[0] = s[-1];
            break;
        case kSwap: {
            const double top = s[-1];
            s[-1] = s[-2];
            s[-2] = top;
            break;
        }
        case kAddKeep:
            s[-1] += s[-2];
            break;
        case kMultiplyKeep:
            s[-1] *= s[-2];
            break;
        case kStereoAdd: {
            const double l1 = s[-1], r1 = s[-2], l2 = s[-3], r2 = s[-4];
            s[-4] = r1 + r2;
            s[-3] = l1 + l2;
            break;
        }
        default:
            break;
    }
}

}  // namespace synth
