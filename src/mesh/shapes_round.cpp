// Ellipsoids, tubes, tori, the marker sphere and the dome: closed-form shapes over
// the column angle phi and a row angle.
#include <cmath>

#include "mesh/shapes.h"

namespace mesh {

namespace {

// d = T * sizeA * heightScale / 256: how far the map pushes the surface out.
double displacement(const ShapeContext& shape) {
    return double(sampleHeight(shape.map)) * shape.object->sizeA * shape.heightScale / 256;
}

void fillRowAngles(ShapeContext& shape, double rowsPerTurn, double angleFactor) {
    for (int r = 0; r <= int(builder.gridRows) && r <= kGridSideMax; ++r) {
        const double angle = gridAngle(r, rowsPerTurn) * angleFactor * kDegree;
        shape.rowSin[r] = std::sin(angle);
        shape.rowCos[r] = std::cos(angle);
    }
}

// sin and cos of the tube ring angle phi at the current column.
void ring(const ShapeContext& shape, double& sinPhi, double& cosPhi) {
    const int c = int(builder.column);
    sinPhi = shape.columnSin[c];
    cosPhi = shape.columnCos[c];
}

// The tube's length coordinate: -sizeC at row 0 to +sizeC at the last row.
double tubeZ(const content::ObjectRecord& o) {
    return o.sizeC * builder.rowAngle / 180 - o.sizeC;
}

void ellipsoidAt(const ShapeContext& shape, double a, double b, double c) {
    const int col = int(builder.column);
    const int row = int(builder.row);
    const double sinTheta = shape.rowSin[row];
    builder.shapePoint = {a * sinTheta * shape.columnCos[col], b * sinTheta * shape.columnSin[col],
                          c * shape.rowCos[row]};
}

}  // namespace

void beginColumnAngles(ShapeContext& shape) {
    for (int c = 0; c <= int(builder.gridColumns) && c <= kGridSideMax; ++c) {
        const double phi = gridAngle(c, builder.gridColumns) * kDegree;
        shape.columnSin[c] = std::sin(phi);
        shape.columnCos[c] = std::cos(phi);
    }
}

// theta = rowAngle / 2: pole to pole over the rows.
void beginEllipsoid(ShapeContext& shape) {
    beginColumnAngles(shape);
    fillRowAngles(shape, builder.gridRows, 0.5);
}

// theta' = rowAngle / 4: half of the ellipsoid.
void beginDome(ShapeContext& shape) {
    beginColumnAngles(shape);
    fillRowAngles(shape, builder.gridRows, 0.25);
}

// psi = row * 360 / E with E the row count rounded down to even: once round the ring.
void beginTorus(ShapeContext& shape) {
    beginColumnAngles(shape);
    const double evenRows = double(int64_t(builder.gridRows) & ~int64_t(1));
    fillRowAngles(shape, evenRows, 1.0);
}

void ellipsoidPoint(const ShapeContext& shape) {
    const content::ObjectRecord& o = *shape.object;
    ellipsoidAt(shape, o.sizeA, o.sizeB, o.sizeC);
}

void displacedEllipsoidPoint(const ShapeContext& shape) {
    const content::ObjectRecord& o = *shape.object;
    const double d = displacement(shape);
    ellipsoidAt(shape, o.sizeA + d, o.sizeB + d, o.sizeC + d);
}

void markerSpherePoint(const ShapeContext& shape) {
    ellipsoidAt(shape, 32, 32, 32);
}

void tubePoint(const ShapeContext& shape) {
    const content::ObjectRecord& o = *shape.object;
    double s, c;
    ring(shape, s, c);
    builder.shapePoint = {o.sizeA * s, o.sizeB * c, tubeZ(o)};
}

void tubeClosedPoint(const ShapeContext& shape) {
    tubePoint(shape);
    if (builder.row == 0 || builder.row == builder.gridRows)
        builder.shapePoint.x = builder.shapePoint.y = 0;
}

void tubeClosedFarPoint(const ShapeContext& shape) {
    tubePoint(shape);
    if (builder.row == builder.gridRows) builder.shapePoint.x = builder.shapePoint.y = 0;
}

void displacedTubePoint(const ShapeContext& shape) {
    const content::ObjectRecord& o = *shape.object;
    const double d = displacement(shape);
    double s, c;
    ring(shape, s, c);
    builder.shapePoint = {(o.sizeA + d) * s, (o.sizeB + d) * c, tubeZ(o)};
}

namespace {
// sizeA scales the ring's x, sizeB widens the tube with cos phi, sizeC is the radius.
void torusAt(const ShapeContext& shape, double a, double b) {
    const content::ObjectRecord& o = *shape.object;
    double s, c;
    ring(shape, s, c);
    const int row = int(builder.row);
    const double radius = 1 + b * c / 64;
    builder.shapePoint = {-(a * o.sizeC * s) / 64, -o.sizeC * radius * shape.rowCos[row],
                          o.sizeC * radius * shape.rowSin[row]};
}
}  // namespace

void torusPoint(const ShapeContext& shape) {
    const content::ObjectRecord& o = *shape.object;
    torusAt(shape, o.sizeA, o.sizeB);
}

void displacedTorusPoint(const ShapeContext& shape) {
    const content::ObjectRecord& o = *shape.object;
    const double d = displacement(shape);
    torusAt(shape, o.sizeA + d, o.sizeB + d);
}

}  // namespace mesh
