#include "mesh/camera.h"
// The mesh builder: every frame each drawn object is rebuilt from its record. A
// parametric shape is evaluated over a grid of angles, every grid point runs through
// the modifier lists of the object and of the objects it links to, is placed in the
// scene, turned into camera space and stored as (x', z', y'); normals come from the
// grid neighbours, and two triangles per cell go into one shared vertex array.
//
// The working state is global: shapes, modifiers, the light setup and the timeline
// read and write it by these names, also outside a build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mesh {

constexpr int kGridCapacity = 65536;  // 256 x 256 points
constexpr int kGridSideMax = 255;     // segments per side
constexpr int kMeshVertexCapacity = 327680;
constexpr int kDefaultDetailLevel = 128;    // 128 = 1.0
constexpr uint32_t kMeshVertexFvf = 0x152;  // XYZ | NORMAL | DIFFUSE | TEX1
constexpr uint32_t kVertexDiffuse = 0xFFFFFFFF;

struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(MeshVertex) == 36);
static_assert(offsetof(MeshVertex, nx) == 12);
static_assert(offsetof(MeshVertex, diffuse) == 24);
static_assert(offsetof(MeshVertex, u) == 28);
static_assert(offsetof(MeshVertex, v) == 32);

// One grid point in vertex space, double precision until it becomes a vertex.
struct GridPoint {
    double x, y, z;
    double u, v;
    double nx, ny, nz;
};

struct MeshBuilder {
    // Point (row r, column c) is element r * (gridColumns + 1) + c.
    GridPoint pointGrid[kGridCapacity];
    MeshVertex meshVertices[kMeshVertexCapacity];
    int32_t meshVertexCount;
    int32_t meshTriangleCount;
    int32_t meshFirstVertex;  // where the grid being emitted starts
    // Per-point flag for the selection modifiers, index row * 256 + column.
    uint8_t pointMask[kGridCapacity];
    int32_t detailLevel = kDefaultDetailLevel;

    // Grid size and counters: doubles holding integers.
    double gridColumns, gridRows;
    double row, column;
    double columnAngle, rowAngle;        // degrees
    double columnFraction, rowFraction;  // texture sources; modifiers may move them
    Vec3 shapePoint;
    int32_t cubeFace;
    Vec3 billboardOffset;          // camera-space offset of a billboard point
    uint8_t linkVisited[256];      // ancestors already applied to the current point
    int32_t linkPlacement;         // 1 once the link walk followed a kind-2 link
    uint8_t buildObject;           // the object being built while the walk moves the cursor
    double pathTilt;               // tilt of the swept ring, kept from row to row
    // How many rows and columns of pointMask (from 0) may hold something other than 1:
    // a grid fill refills only those. The whole mask until the first fill.
    int32_t maskDirtyRows = kGridSideMax + 1;
    int32_t maskDirtyColumns = kGridSideMax + 1;
};

// The one instance (about 16 MB, static storage).
extern MeshBuilder& builder;
// Back to the start state (tests).
void resetMeshBuilder();

// Builds the object at objectCursor[currentScene] of currentScene into meshVertices
// from element 0; sets meshVertexCount and meshTriangleCount.
void buildObjectMesh();
// fillPointGrid, then the triangles of the grid from meshFirstVertex.
void emitGridTriangles();
// Every grid point of the current object and its normal.
void fillPointGrid();

}  // namespace mesh
