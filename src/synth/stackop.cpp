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

// Stack arithmetic by selector; a stereo pair is left on top of right.
void stackop(Block&, uint32_t*, const UnitStep& unit) {
    SignalStack& s = synth.stack;
    switch (unit.raw[0]) {
        case kDrop:
            s.pop();
            break;
        case kAdd: {
            const double a = s.pop();
            s.push(a + s.pop());
            break;
        }
        case kMultiply: {
            const double a = s.pop();
            s.push(a * s.pop());
            break;
        }
        case kDuplicate:
            s.push(s.top());
            break;
        case kSwap: {
            const double top = s.pop(), below = s.pop();
            s.push(top);
            s.push(below);
            break;
        }
        case kAddKeep:
            if (s.depth >= 2) s.values[s.depth - 1] += s.values[s.depth - 2];
            break;
        case kMultiplyKeep:
            if (s.depth >= 2) s.values[s.depth - 1] *= s.values[s.depth - 2];
            break;
        case kStereoAdd: {
            const double l1 = s.pop(), r1 = s.pop(), l2 = s.pop(), r2 = s.pop();
            s.push(r1 + r2);
            s.push(l1 + l2);
            break;
        }
        default:
            break;
    }
}

}  // namespace synth
