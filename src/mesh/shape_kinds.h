// The catalogue of object kinds: one row per kind number with its name, what its
// size fields mean and its shape function. Dispatch, the content compiler and the
// listings all read it. Kinds without a shape function start each point from the one
// built before, or are special objects handled by the renderer.
#pragma once

#include <cstdint>

#include "mesh/shapes.h"

namespace mesh {

constexpr int kShapeKindCount = 32;  // kinds 32..255 have no entry

enum ShapeFlags : uint8_t {
    kSixFaces = 1,      // built as six grids, one per cubeFace
    kFullDetail = 2,    // grid size ignores detailLevel
    kHeightMapped = 4,  // samples the material's displacement map
    kScreenSpace = 8,   // already in screen units: no link walk, camera or 1/64
    kBillboard = 16,    // the shape becomes a camera-space offset of the origin
};

struct ShapeKindInfo {
    const char* name;  // null: no kind with this number
    const char* summary;
    const char* sizeMeaning[3];  // sizeA, sizeB, sizeC
    uint8_t flags;
    ShapeBeginFn begin;  // per grid fill, may be null
    ShapePointFn point;  // null: no shape function
};

extern const ShapeKindInfo kShapeKinds[kShapeKindCount];

// The descriptor of a kind (an empty row for kinds without one).
const ShapeKindInfo& shapeKind(uint8_t kind);
// The kind number of a name, or -1.
int shapeKindByName(const char* name);

// What the grid fill reads of a row.
struct ShapeRun {
    uint8_t flags;
    ShapeBeginFn begin;
    ShapePointFn point;
};

// The run-time part of a kind's row (an empty one for kinds without a row or not
// linked: platform/show_rows.h), copied out of kShapeKinds as it compiles: a program
// that never reads the table itself (the player) links none of its names and help texts.
const ShapeRun& shapeRun(uint8_t kind);

}  // namespace mesh
