// Shape functions: one per kind, run once per grid point by the grid fill. They read
// the angles and counters of the builder and write builder.shapePoint, in the
// object's own units (the builder divides by 64 afterwards, except for kind 11).
#pragma once

#include "content/scene_database.h"
#include "mesh/height_map.h"
#include "mesh/mesh_builder.h"

namespace mesh {

constexpr double kDegree = 0.017453292519943295;  // pi / 180

// column * 360 / gridColumns and row * 360 / gridRows, in degrees.
inline double gridAngle(double index, double count) {
    return index * 360 / count;
}

// What a shape needs besides the builder state, set up once per grid fill. The
// per-column and per-row sines hold exactly what the point formulas would compute.
struct ShapeContext {
    const content::ObjectRecord* object;
    const content::ModifierList* list;
    HeightMap map;
    int32_t heightScale;      // materialHeightScale of the object's material
    double faceCos, faceSin;  // the face angle of a box
    double columnSin[kGridSideMax + 1], columnCos[kGridSideMax + 1];
    double rowSin[kGridSideMax + 1], rowCos[kGridSideMax + 1];
};

using ShapeBeginFn = void (*)(ShapeContext& shape);
using ShapePointFn = void (*)(const ShapeContext& shape);

// Fills columnSin/columnCos with phi = columnAngle.
void beginColumnAngles(ShapeContext& shape);

// Round shapes.
void beginEllipsoid(ShapeContext& shape);
void ellipsoidPoint(const ShapeContext& shape);
void displacedEllipsoidPoint(const ShapeContext& shape);
void markerSpherePoint(const ShapeContext& shape);
void beginDome(ShapeContext& shape);
void tubePoint(const ShapeContext& shape);
void tubeClosedPoint(const ShapeContext& shape);
void tubeClosedFarPoint(const ShapeContext& shape);
void displacedTubePoint(const ShapeContext& shape);
void beginTorus(ShapeContext& shape);
void torusPoint(const ShapeContext& shape);
void displacedTorusPoint(const ShapeContext& shape);

// Flat shapes.
void planePoint(const ShapeContext& shape);
void heightFieldPoint(const ShapeContext& shape);
void screenQuadPoint(const ShapeContext& shape);

// Boxes built as six faces.
void beginBoxFace(ShapeContext& shape);
void boxPoint(const ShapeContext& shape);
void boxOutPoint(const ShapeContext& shape);
void boxInPoint(const ShapeContext& shape);

// Shapes along the object's point list.
void pathTubePoint(const ShapeContext& shape);
void sweptRingPoint(const ShapeContext& shape);

}  // namespace mesh
