// Texture-coordinate actions on the sources cf = columnFraction and rf = rowFraction
// (the stored u and v are the repeat counts times these, after all modifiers).
#include <cmath>

#include "mesh/modifier_types.h"
#include "mesh/shapes.h"

namespace mesh {

namespace {
double radius(const ModifierStep& m) {
    return m.q[3];
}
double amount(const ModifierStep& m) {
    return m.q[4];
}
double& cf() {
    return builder.columnFraction;
}
double& rf() {
    return builder.rowFraction;
}

// Distance of (cf, rf) from the texture centre.
double centreDistance() {
    const double du = cf() - 0.5, dv = rf() - 0.5;
    return std::sqrt(du * du + dv * dv);
}

// The offset is abs(amountA) / 8 long at any beta (in radians): beta 0 moves rf alone, beta pi / 2
// moves cf alone.
void shift(double amountA, double beta) {
    cf() = cf() + amountA / 8 * std::sin(beta);
    rf() = rf() + amountA / 8 * std::cos(beta);
}
}  // namespace

// On a box only the face numbered r turns.
void texRotate(ModifierStep& m) {
    const uint8_t kind = m.object->kind;
    // For these kinds q[3] is a face number compared exactly, so 2.5 turns no face; other kinds
    // ignore it.
    if ((kind == 8 || kind == 9 || kind == 10) && radius(m) != builder.cubeFace) return;
    const double alpha = amount(m) * 90 * kDegree;
    const double c = std::cos(alpha), s = std::sin(alpha);
    // The rf line still needs the old cf, so the new one waits in u. The turn is about (0, 0):
    // amount 1 is 90 degrees and takes (1, 0) to (0, 1).
    const double u = c * cf() - s * rf();
    rf() = c * rf() + s * cf();
    cf() = u;
}

void texWobble(ModifierStep& m) {
    const double beta =
        (16 * builder.row / builder.gridRows + 16 * builder.column / builder.gridColumns) *
        radius(m) * kWaveDegree * kDegree;
    shift(amount(m), beta);
}

void texSwirl(ModifierStep& m) {
    shift(amount(m), 32 * centreDistance() * radius(m) * kWaveDegree * kDegree);
}

void texZoomRipple(ModifierStep& m) {
    // Taken once before cf changes, because centreDistance reads both coordinates. With amount 12,
    // f can fall to -0.5, which mirrors the point through the centre.
    const double f = 1 + amount(m) / 8 * std::sin(centreDistance() * radius(m));
    cf() = 0.5 + (cf() - 0.5) * f;
    rf() = 0.5 + (rf() - 0.5) * f;
}

void texWaveU(ModifierStep& m) {
    cf() = cf() + amount(m) / 8 *
                      std::sin(32 * builder.column / builder.gridColumns * radius(m) * kWaveDegree *
                               kDegree);
}

// The cosine moves row 0 by the full amount / 8, while the sine in texWaveU leaves column 0 in
// place.
void texWaveV(ModifierStep& m) {
    rf() = rf() +
           amount(m) / 8 *
               std::cos(32 * builder.row / builder.gridRows * radius(m) * kWaveDegree * kDegree);
}

// Overwrites cf and rf, so changes made by earlier entries are lost.
void texPlanarXY(ModifierStep& m) {
    cf() = builder.shapePoint.x * radius(m) / 2;
    rf() = builder.shapePoint.y * amount(m) / 2;
}

void texPlanarXZ(ModifierStep& m) {
    cf() = builder.shapePoint.x * radius(m) / 2;
    rf() = builder.shapePoint.z * amount(m) / 2;
}

void texPlanarYZ(ModifierStep& m) {
    cf() = builder.shapePoint.y * radius(m) / 2;
    rf() = builder.shapePoint.z * amount(m) / 2;
}

// Scales about 0, not the centre; a factor of 2 changes nothing.
void texScale(ModifierStep& m) {
    cf() = cf() * radius(m) / 2;
    rf() = rf() * amount(m) / 2;
}

void texOffset(ModifierStep& m) {
    cf() = cf() + radius(m) / 2;
    rf() = rf() + amount(m) / 2;
}

}  // namespace mesh
