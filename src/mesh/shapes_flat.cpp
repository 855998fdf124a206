// Planes: the plain and billboard plane, the height field and the screen quad. cf and
// rf are the column and row fractions 0..1 of the grid.
#include "mesh/shapes.h"

namespace mesh {

namespace {
double columnFraction() {
    return builder.columnAngle / 360;
}
double rowFraction() {
    return builder.rowAngle / 360;
}
}  // namespace

// Column 0 at x = +sizeA, the last column at -sizeA; row 0 at y = -sizeB.
void planePoint(const ShapeContext& shape) {
    const content::ObjectRecord& o = *shape.object;
    builder.shapePoint = {o.sizeA - 2 * o.sizeA * columnFraction(),
                          2 * o.sizeB * rowFraction() - o.sizeB, 0};
}

// Lies in x-z; the map pushes it down y (the product wraps as a 32-bit integer).
void heightFieldPoint(const ShapeContext& shape) {
    const content::ObjectRecord& o = *shape.object;
    const uint32_t product =
        uint32_t(shape.heightScale) * uint32_t(int32_t(o.sizeA)) * sampleHeight(shape.map);
    builder.shapePoint = {o.sizeA - 2 * o.sizeA * columnFraction(),
                          -double(int32_t(product)) / 16384, 2 * o.sizeB * rowFraction() - o.sizeB};
}

// Already in builder units: sizeA = 256 spans -4..4, the screen width at depth 4.
void screenQuadPoint(const ShapeContext& shape) {
    const content::ObjectRecord& o = *shape.object;
    builder.shapePoint = {(o.sizeA * columnFraction() - o.sizeA / 2.0) / 32,
                          (o.sizeB * rowFraction() - o.sizeB / 2.0) / 32, 0};
}

}  // namespace mesh
