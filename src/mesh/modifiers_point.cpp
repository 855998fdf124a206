// Point actions: push to or pinch towards a sphere, clamp, rotations (centred on the
// entry or through the origin), mirrors, scales, tapers, shears, bends and waves.
// r = q3 is the radius and a = q4 the amount.
#include <cmath>

#include "mesh/modifier_types.h"
#include "mesh/shapes.h"

namespace mesh {

namespace {

Vec3& point() {
    return builder.shapePoint;
}
double radius(const ModifierStep& m) {
    return m.q[3];
}
double amount(const ModifierStep& m) {
    return m.q[4];
}

// Rotations of v by alpha; form A and form B about y turn opposite ways.
void turnAboutX(Vec3& v, double alpha) {
    const double c = std::cos(alpha), s = std::sin(alpha);
    const double y = c * v.y + s * v.z;
    v.z = c * v.z - s * v.y;
    v.y = y;
}
void turnAboutYFormA(Vec3& v, double alpha) {
    const double c = std::cos(alpha), s = std::sin(alpha);
    const double x = c * v.x + s * v.z;
    v.z = c * v.z - s * v.x;
    v.x = x;
}
void turnAboutYFormB(Vec3& v, double alpha) {
    const double c = std::cos(alpha), s = std::sin(alpha);
    const double x = c * v.x - s * v.z;
    v.z = c * v.z + s * v.x;
    v.x = x;
}
void turnAboutZ(Vec3& v, double alpha) {
    const double c = std::cos(alpha), s = std::sin(alpha);
    const double y = c * v.y + s * v.x;
    v.x = c * v.x - s * v.y;
    v.y = y;
}

using Turn = void (*)(Vec3&, double);

// Turns d and moves it back to the centre: the point turns about the entry's centre.
void turnCentred(ModifierStep& m, Turn turn, double alpha) {
    Vec3 v = m.d;
    turn(v, alpha);
    point() = {v.x + m.q[0], v.y + m.q[1], v.z + m.q[2]};
}

// a * sin((r - dist) * 80 deg): strongest half-way into the sphere.
double swirlAngle(const ModifierStep& m) {
    return amount(m) * std::sin((radius(m) - m.dist) * 80 * kDegree);
}
// a * sin(dx * 80 deg): a twist along x.
double twistAngle(const ModifierStep& m) {
    return amount(m) * std::sin(m.d.x * 80 * kDegree);
}
double quarterTurns(const ModifierStep& m) {
    return amount(m) * 90 * kDegree;
}
// 3a * sin(4 r t deg).
double wiggleAngle(const ModifierStep& m, double t) {
    return 3 * amount(m) * std::sin(4 * radius(m) * t * kDegree);
}

// (16 u + 16 v) * r * 1.40625 deg over the grid.
double gridWobbleAngle(double uTerm, double vTerm, double r) {
    return (uTerm + vTerm) * r * kWaveDegree * kDegree;
}

}  // namespace

void spherize(ModifierStep& m) {
    const double r = radius(m), a = amount(m);
    Vec3& p = point();
    Vec3 t;
    if (r > 0) {
        // Push out onto the sphere.
        const double w = std::fmax(r / (m.dist + 0.05), 1);
        t = {m.q[0] + w * m.d.x, m.q[1] + w * m.d.y, m.q[2] + w * m.d.z};
    } else {
        // Pinch towards the centre, less so near the rim.
        const double k = m.dist / std::fabs(r);
        const double w = k * k * k;
        t = {(1 - w) * m.q[0] + w * p.x, (1 - w) * m.q[1] + w * p.y, (1 - w) * m.q[2] + w * p.z};
    }
    // a = 0.5 lands on T, a = 1 reflects through it.
    p = {2 * a * t.x + (1 - 2 * a) * p.x, 2 * a * t.y + (1 - 2 * a) * p.y,
         2 * a * t.z + (1 - 2 * a) * p.z};
}

void clampToBox(ModifierStep& m) {
    const double half = std::fabs(radius(m));
    double* c[3] = {&point().x, &point().y, &point().z};
    for (int i = 0; i < 3; ++i) {
        if (*c[i] < m.q[i] - half) *c[i] = m.q[i] - half;
        if (*c[i] > m.q[i] + half) *c[i] = m.q[i] + half;
    }
}

void swirlX(ModifierStep& m) {
    turnCentred(m, turnAboutX, swirlAngle(m));
}
void swirlY(ModifierStep& m) {
    turnCentred(m, turnAboutYFormA, swirlAngle(m));
}
void swirlZ(ModifierStep& m) {
    turnCentred(m, turnAboutZ, swirlAngle(m));
}
void twistY(ModifierStep& m) {
    turnCentred(m, turnAboutYFormB, twistAngle(m));
}
void twistZ(ModifierStep& m) {
    turnCentred(m, turnAboutZ, twistAngle(m));
}
void twistX(ModifierStep& m) {
    turnCentred(m, turnAboutX, twistAngle(m));
}
void turnX(ModifierStep& m) {
    turnCentred(m, turnAboutX, quarterTurns(m));
}
void turnY(ModifierStep& m) {
    turnCentred(m, turnAboutYFormA, quarterTurns(m));
}
void turnZ(ModifierStep& m) {
    turnCentred(m, turnAboutZ, quarterTurns(m));
}
void rotateX(ModifierStep& m) {
    turnAboutX(point(), quarterTurns(m));
}
void rotateY(ModifierStep& m) {
    turnAboutYFormA(point(), quarterTurns(m));
}
void rotateZ(ModifierStep& m) {
    turnAboutZ(point(), quarterTurns(m));
}
void wiggleY(ModifierStep& m) {
    turnCentred(m, turnAboutYFormB, wiggleAngle(m, m.d.x));
}
void wiggleZ(ModifierStep& m) {
    turnCentred(m, turnAboutZ, wiggleAngle(m, m.d.y));
}
void wiggleX(ModifierStep& m) {
    turnCentred(m, turnAboutX, wiggleAngle(m, m.d.y));
}

void mirrorX(ModifierStep&) {
    point().x = -point().x;
}
void mirrorY(ModifierStep&) {
    point().y = -point().y;
}
void mirrorZ(ModifierStep&) {
    point().z = -point().z;
}

void scaleAbout(ModifierStep& m) {
    const double a = amount(m);
    point() = {m.q[0] + m.d.x * a / 256, m.q[1] + m.d.y * a / 256, m.q[2] + m.d.z * a / 256};
}

void scale(ModifierStep& m) {
    const double a = amount(m);
    point() = {point().x * a, point().y * a, point().z * a};
}
void scaleX(ModifierStep& m) {
    point().x *= amount(m);
}
void scaleY(ModifierStep& m) {
    point().y *= amount(m);
}
void scaleZ(ModifierStep& m) {
    point().z *= amount(m);
}

// Tapers and shears are relative to the object's extent along the driving axis.
void taperY(ModifierStep& m) {
    Vec3& p = point();
    const double length = m.object->sizeB + 1;
    p.x = p.x * (1 + 33 * amount(m) * p.y / length);
    p.z = p.z * (1 + 33 * radius(m) * p.y / length);
}
void taperX(ModifierStep& m) {
    Vec3& p = point();
    const double length = m.object->sizeA + 1;
    p.y = p.y * (1 + 33 * amount(m) * p.x / length);
    p.z = p.z * (1 + 33 * radius(m) * p.x / length);
}
void taperZ(ModifierStep& m) {
    Vec3& p = point();
    const double length = m.object->sizeC + 1;
    p.y = p.y * (1 + 33 * amount(m) * p.z / length);
    p.x = p.x * (1 + 33 * radius(m) * p.z / length);
}
void shearXByY(ModifierStep& m) {
    point().x = point().x + 33 * amount(m) * point().y / (m.object->sizeB + 1);
}
void shearYByX(ModifierStep& m) {
    point().y = point().y + 33 * amount(m) * point().x / (m.object->sizeA + 1);
}
void shearZByY(ModifierStep& m) {
    point().z = point().z + 33 * amount(m) * point().y / (m.object->sizeC + 1);
}

void bend(ModifierStep& m) {
    Vec3& p = point();
    p.y = p.y + amount(m) * (p.x * p.x + p.z * p.z) / 2;
}

// Bends about the height -q1; points within 1 of it are left alone.
void bendAbout(ModifierStep& m) {
    Vec3& p = point();
    const double height = p.y + m.q[1];
    if (std::fabs(height) >= 1) p.y = p.y + amount(m) * (p.x * p.x + p.z * p.z) / (2 * height);
}

void translate(ModifierStep& m) {
    point() = {point().x + m.q[0], point().y + m.q[1], point().z + m.q[2]};
}

void wobble(ModifierStep& m) {
    const double beta = gridWobbleAngle(16 * builder.row / builder.gridRows,
                                        16 * builder.column / builder.gridColumns, radius(m));
    point().x = point().x + amount(m) * std::sin(beta);
    point().y = point().y + amount(m) * std::cos(beta);
}

void wobbleMirrored(ModifierStep& m) {
    const double beta =
        gridWobbleAngle(16 * (builder.gridColumns - builder.column) / builder.gridColumns,
                        16 * builder.row / builder.gridRows, radius(m));
    point().x = point().x + amount(m) * std::sin(beta);
    point().y = point().y + amount(m) * std::cos(beta);
}

void waves(ModifierStep& m) {
    Vec3& p = point();
    p.y = p.y + amount(m) / 2 * std::sin(32 * m.q[0] * p.x) +
          radius(m) / 2 * std::sin(32 * m.q[2] * p.z);
}

void ripple(ModifierStep& m) {
    Vec3& p = point();
    p.y = p.y + amount(m) * std::sin(radius(m) * std::sqrt(m.d.x * m.d.x + m.d.z * m.d.z));
}

}  // namespace mesh
