// Boxes, built as six grids. A face spans a = columnAngle - 180 and b = rowAngle - 180
// (-180..180) at distance D from the centre; faces 0..3 go round the y axis, faces 4
// and 5 close the ends. Kinds 9 and 10 push each face point out or in by the map.
#include <array>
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

namespace {
// Faces 0..3 turn by 90 deg each about y; faces 4 and 5 stand at 90 and 270 deg.
double faceAngle(int face) {
    return (face < 4 ? 90.0 * face : 90.0 + 180.0 * (face - 4)) * kDegree;
}

struct FaceTurn {
    double c, s;
};
// The six face angles' cos and sin, worked out once.
const std::array<FaceTurn, 6> kFaceTurns = [] {
    std::array<FaceTurn, 6> turns{};
    for (int face = 0; face < 6; ++face)
        turns[size_t(face)] = {std::cos(faceAngle(face)), std::sin(faceAngle(face))};
    return turns;
}();
}  // namespace

void beginBoxFace(ShapeContext& shape) {
    const int face = builder.cubeFace;
    if (face >= 0 && face < 6) {
        shape.faceCos = kFaceTurns[size_t(face)].c;
        shape.faceSin = kFaceTurns[size_t(face)].s;
        return;
    }
    shape.faceCos = std::cos(faceAngle(face));
    shape.faceSin = std::sin(faceAngle(face));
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
