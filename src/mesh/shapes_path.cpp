// Shapes that follow the object's own modifier list read as a point list: entry k is
// the point (p0, p1, p2) of row k with the ring scale p3 (256 = 1.0).
#include <algorithm>
#include <cmath>

#include "mesh/shapes.h"

namespace mesh {

namespace {

int listCount(const ShapeContext& shape) {
    return std::min<int>(shape.list->modifierCount, content::kModifiersPerObject);
}

const content::Modifier& entry(const ShapeContext& shape, int k) {
    return shape.list->modifiers[std::clamp(k, 0, content::kModifiersPerObject - 1)];
}

double lengthZ(const content::ObjectRecord& o) {
    return o.sizeC * builder.rowAngle / 180;
}

}  // namespace

// A tube whose rings sit on the list's points, scaled by each point's p3.
void pathTubePoint(const ShapeContext& shape) {
    const content::ObjectRecord& o = *shape.object;
    const int c = int(builder.column);
    double x = o.sizeA * shape.columnSin[c];
    double y = o.sizeB * shape.columnCos[c];
    double z = lengthZ(o) - o.sizeC;
    const int row = int(builder.row);
    if (row < listCount(shape)) {
        const content::Modifier& p = entry(shape, row);
        x = p.p0 + p.p3 * x / 256;
        y = p.p1 + p.p3 * y / 256;
        z = p.p2 + z;
    }
    builder.shapePoint = {x, y, z};
}

// Rings that tilt about x to follow the list's direction in y-z; the last row reuses
// the tilt of the row before, which is why the angle is kept between calls.
void sweptRingPoint(const ShapeContext& shape) {
    const content::ObjectRecord& o = *shape.object;
    const int c = int(builder.column);
    const double x0 = o.sizeA * shape.columnSin[c];
    const double y0 = o.sizeB * shape.columnCos[c];
    const int row = int(builder.row);
    if (row >= listCount(shape)) {
        builder.shapePoint = {x0, y0, 0};
        return;
    }
    const content::Modifier& p = entry(shape, row);
    const double xs = p.p3 * x0 / 256;
    const double ys = p.p3 * y0 / 256;
    double yOffset = ys;
    double zOffset = 0;
    bool tilted = false;
    if (row > 0 && builder.row < builder.gridRows) {
        // The point after the last list slot does not exist: that half turns nothing.
        const content::Modifier& q = entry(shape, row - 1);
        const content::Modifier& r =
            row + 1 < content::kModifiersPerObject ? entry(shape, row + 1) : p;
        builder.pathTilt = (std::atan2(double(p.p1 - q.p1), double(p.p2 - q.p2)) +
                            std::atan2(double(r.p1 - p.p1), double(r.p2 - p.p2))) /
                           2;
        tilted = true;
    } else if (row > 0 && builder.row == builder.gridRows) {
        tilted = true;
    }
    if (tilted) {
        yOffset = ys * std::cos(builder.pathTilt);
        zOffset = -ys * std::sin(builder.pathTilt);
    }
    builder.shapePoint = {p.p0 + xs, p.p1 + yOffset, lengthZ(o) + zOffset - o.sizeC + p.p2};
}

}  // namespace mesh
