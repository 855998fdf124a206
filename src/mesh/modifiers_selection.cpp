// Selection actions: they set and clear the point's pointMask byte, which gates every
// later entry of every list of the walk (except these, which always run).
#include <cmath>
#include <cstdint>

#include "mesh/modifier_types.h"

namespace mesh {

void selectInside(ModifierStep& m) {
    if (m.inside) setPointMaskByte(1);
}

void deselectInside(ModifierStep& m) {
    if (m.inside) setPointMaskByte(0);
}

void selectAll(ModifierStep&) {
    setPointMaskByte(1);
}
void deselectAll(ModifierStep&) {
    setPointMaskByte(0);
}
void invertSelection(ModifierStep&) {
    setPointMaskByte(uint8_t(1 - pointMaskByte()));
}

// Keeps only the points in odd rows and odd columns.
void deselectEven(ModifierStep&) {
    if (pointMaskByte() != 1) return;
    if (std::fmod(builder.row, 2) == 0 || std::fmod(builder.column, 2) == 0) setPointMaskByte(0);
}

void selectOnlyInside(ModifierStep& m) {
    setPointMaskByte(m.inside ? 1 : 0);
}

}  // namespace mesh
