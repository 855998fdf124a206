// Boxes, built as six grids. A face spans a = columnAngle - 180 and b = rowAngle - 180
// (-180..180) at distance D from the centre; faces 0..3 go round the y axis, faces 4
// and 5 close the ends. Kinds 9 and 10 push each face point out or in by the map.
#include <cmath>

#include "mesh/shapes.h"

namespace mesh {

namespace {

void boxAt(const ShapeContext& shape, double distance) {
    const content::ObjectRecord& o = *shape.object;
    const double a = builder.columnAngle - 180;
    const double b = builder.rowAngle - 180;
    const double c = shape.faceCos;
    const double s = shape.faceSin;
    double x, y, z;
    if (builder.cubeFace < 4) {
        x = a * c - distance * s;
        z = a * s + distance * c;
        y = b;
    } else {
        x = a;
        z = distance * c - b * s;
        y = distance * s + b * c;
    }
    constexpr double kScale = -1.0 / 180;
    builder.shapePoint = {o.sizeA * x * kScale, o.sizeB * y * kScale, o.sizeC * z * kScale};
}

// materialHeightScale * T / 4, the product in 32-bit integers.
double push(const ShapeContext& shape) {
    const uint32_t product = uint32_t(shape.heightScale) * sampleHeight(shape.map);
    return double(int32_t(product)) / 4;
}

}  // namespace

void beginBoxFace(ShapeContext& shape) {
    const int face = builder.cubeFace;
    const double degrees = face < 4 ? 90.0 * face : 90.0 + 180.0 * (face - 4);
    shape.faceCos = std::cos(degrees * kDegree);
    shape.faceSin = std::sin(degrees * kDegree);
}

void boxPoint(const ShapeContext& shape) {
    boxAt(shape, 180);
}
void boxOutPoint(const ShapeContext& shape) {
    boxAt(shape, 180 + push(shape));
}
void boxInPoint(const ShapeContext& shape) {
    boxAt(shape, 180 - push(shape));
}

}  // namespace mesh
