// The modifier stack: the list of up to 64 entries of one object, run on one point.
// Entries bend, twist, taper and ripple shapePoint, re-map columnFraction and
// rowFraction, set and test pointMask, or set the wave state that animates the
// parameters of the entries after them with animPhase.
#pragma once

namespace mesh {

// Runs the list of the object at objectCursor[currentScene] on builder.shapePoint.
void applyModifiers();

}  // namespace mesh
