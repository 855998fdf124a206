#include "mesh/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "mesh/current_object.h"
#include "mesh/modifiers.h"
#include "mesh/shape_kinds.h"

namespace mesh {

namespace {

// Static storage: zero (untouched pages) from program start, like the scene tables.
alignas(MeshBuilder) unsigned char storage[sizeof(MeshBuilder)];
MeshBuilder* construct() {
    return new (storage) MeshBuilder();
}

ShapeContext shapeContext;

// trunc(scale * count), kept to 0..255 segments so that the grid fits pointGrid.
double scaledCount(double scale, uint8_t count) {
    return std::clamp(std::trunc(scale * count), 0.0, double(kGridSideMax));
}

void computeGridSize(const content::ObjectRecord& o) {
    const bool fullDetail = shapeRun(o.kind).flags & (kFullDetail | kSixFaces);
    const double scale = fullDetail ? 1.0 : builder.detailLevel * (1.0 / 128);
    builder.gridColumns = scaledCount(scale, o.columns);
    builder.gridRows = scaledCount(scale, o.rows);
}

// Sets to 1 every pointMask byte that may hold something else.
void refillPointMask() {
    const int rows = std::clamp(builder.maskDirtyRows, 0, kGridSideMax + 1);
    const int columns = std::clamp(builder.maskDirtyColumns, 0, kGridSideMax + 1);
    for (int r = 0; r < rows; ++r) std::memset(builder.pointMask + r * 256, 1, size_t(columns));
    builder.maskDirtyRows = 0;
    builder.maskDirtyColumns = 0;
}

// Runs the modifiers of the object and of the objects it links to, each at most once
// per point. Returns with the cursor back on the object being built and linkVisited
// clear again (only the walk writes it, so it is clear at the start of every point).
void walkLinks() {
    uint8_t trail[256];
    int trailLength = 0;
    uint8_t& cursor = currentCursor();
    for (;;) {
        applyModifiers();
        const content::ObjectRecord& at = sceneObject(cursor);
        const uint8_t parent = at.parent;
        if ((at.linkType != 1 && at.linkType != 2) || parent == builder.buildObject ||
            builder.linkVisited[parent])
            break;
        builder.linkVisited[parent] = 1;
        trail[trailLength++] = parent;
        cursor = parent;
        if (at.linkType == 2) builder.linkPlacement = 1;
    }
    builder.linkPlacement = 0;
    cursor = builder.buildObject;
    while (trailLength > 0) builder.linkVisited[trail[--trailLength]] = 0;
}

// n = e x f from the neighbours, scaled to length k by normalMode (0 for mode 1).
void computeNormals(uint8_t normalMode, int columns, int rows) {
    GridPoint* grid = builder.pointGrid;
    const int stride = columns + 1;
    if (columns == 0 || rows == 0) {
        // No cells, and every neighbour would lie outside the grid.
        for (int i = 0; i < (rows + 1) * stride; ++i) grid[i].nx = grid[i].ny = grid[i].nz = 0;
        return;
    }
    const double k = normalMode == 1 ? 0.0 : (normalMode == 2 || normalMode == 4) ? -1.0 : 1.0;
    for (int r = 0; r <= rows; ++r) {
        GridPoint* line = grid + r * stride;
        for (int c = 0; c < columns; ++c) {
            const GridPoint& p = line[c];
            const GridPoint *e, *f;
            double sign = 1;
            if (r == 0) {
                // The diagonal neighbour, so that a collapsed pole still has a normal.
                e = &grid[stride + c + 1];
                f = &grid[stride + c];
            } else if (r == rows) {
                e = &grid[(rows - 1) * stride + c + 1];
                f = &grid[(rows - 1) * stride + c];
                sign = -1;  // e = C - P
            } else {
                e = &line[c + 1];
                f = &grid[(r + 1) * stride + c];
            }
            double ex = e->x - p.x, ey = e->y - p.y, ez = e->z - p.z;
            if (sign < 0) ex = p.x - e->x, ey = p.y - e->y, ez = p.z - e->z;
            const double fx = f->x - p.x, fy = f->y - p.y, fz = f->z - p.z;
            double nx = ey * fz - ez * fy;
            double ny = ez * fx - ex * fz;
            double nz = ex * fy - ey * fx;
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (length != 0) {
                const double scale = k / length;
                nx *= scale;
                ny *= scale;
                nz *= scale;
            }
            line[c].nx = nx;
            line[c].ny = ny;
            line[c].nz = nz;
        }
        // The last column takes column 0's normal: no seam on closed shapes.
        line[columns].nx = line[0].nx;
        line[columns].ny = line[0].ny;
        line[columns].nz = line[0].nz;
    }
}

// The grid's points as vertices, converted once each before the cells copy them.
MeshVertex gridVertices[kGridCapacity];

}  // namespace

MeshBuilder& builder = *construct();

void resetMeshBuilder() {
    std::destroy_at(&builder);
    new (&builder) MeshBuilder();
}

void fillPointGrid() {
    content::SceneDatabase& db = content::scene;
    MeshBuilder& b = builder;
    db.animSpeed = 256;
    const uint8_t self = currentCursor();
    const content::ObjectRecord& o = sceneObject(self);
    const ShapeRun& kind = shapeRun(o.kind);
    computeGridSize(o);
    refillPointMask();

    ShapeContext& shape = shapeContext;
    shape.object = &o;
    shape.list = &sceneModifiers(self);
    shape.heightScale = db.materialHeightScale[o.material];
    const bool mapped = kind.flags & kHeightMapped;
    shape.map = mapped ? holdHeightMap(o.material) : HeightMap{nullptr, 0};
    if (kind.begin) kind.begin(shape);

    const int columns = int(b.gridColumns);
    const int rows = int(b.gridRows);
    const int stride = columns + 1;
    const content::CameraRecord& cam = db.currentCamera;
    const double zoom = cam.zoom;
    const double posX = o.posX / 64.0, posY = o.posY / 64.0, posZ = o.posZ / 64.0;
    const double targetX = cam.targetX / 64, targetY = cam.targetY / 64, targetZ = cam.targetZ / 64;
    const bool screenSpace = kind.flags & kScreenSpace;
    const bool billboard = kind.flags & kBillboard;
    const int axisMode = camera.viewAxisMode;

    Vec3& sp = b.shapePoint;
    for (int r = 0; r <= rows; ++r) {
        b.row = r;
        b.rowAngle = gridAngle(r, b.gridRows);
        for (int c = 0; c <= columns; ++c) {
            b.column = c;
            b.columnAngle = gridAngle(c, b.gridColumns);
            b.columnFraction = b.columnAngle / 360;
            b.rowFraction = b.rowAngle / 360;
            // Kinds without a shape function start from the point the previous one
            // left in shapePoint, even when that point belonged to another object.
            if (kind.point) kind.point(shape);
            GridPoint& g = b.pointGrid[r * stride + c];
            if (screenSpace) {
                applyModifiers();
                sp.x += posX;
                sp.y += posY;
                g.x = sp.x;
                g.y = sp.z;
                g.z = sp.y;
            } else {
                if (billboard) {
                    b.billboardOffset = {sp.x / 64 * zoom, sp.y / 64 * zoom, sp.z / 64 * zoom};
                    sp = {0, 0, 0};
                }
                sp = {sp.x * (1.0 / 64), sp.y * (1.0 / 64), sp.z * (1.0 / 64)};
                b.linkPlacement = 0;
                b.buildObject = self;
                walkLinks();
                // Placement and zoom happen in shapePoint, so that is what the next
                // point of a kind without a shape starts from; the rotation does not.
                sp = {(sp.x + posX - targetX) * zoom, (sp.y + posY - targetY) * zoom,
                      (sp.z + posZ - targetZ) * zoom};
                Vec3 v = toCameraSpace(sp.x, sp.y, sp.z);
                if (billboard) {
                    v.x += b.billboardOffset.x;
                    v.y += b.billboardOffset.y;
                    v.z += b.billboardOffset.z;
                }
                if (axisMode == 1)
                    v = {v.x, -v.z, v.y};
                else if (axisMode == 2)
                    v = {v.x, v.z, -v.y};
                g.x = v.x;
                g.y = v.z;
                g.z = v.y;
            }
            g.u = o.texRepeatU * b.columnFraction;
            g.v = o.texRepeatV * b.rowFraction;
        }
    }
    if (mapped) releaseHeightMap();
    computeNormals(o.normalMode, columns, rows);
}

void emitGridTriangles() {
    fillPointGrid();
    MeshBuilder& b = builder;
    computeGridSize(sceneObject(currentCursor()));
    const int columns = int(b.gridColumns);
    const int rows = int(b.gridRows);
    const int stride = columns + 1;
    // Cells that would run past the vertex array are left out.
    const int first = b.meshFirstVertex;
    const int room =
        first >= 0 && first <= kMeshVertexCapacity ? (kMeshVertexCapacity - first) / 6 : 0;
    const int cells = std::min(rows * columns, room);
    if (cells > 0) {
        for (int i = 0; i < (rows + 1) * stride; ++i) {
            const GridPoint& p = b.pointGrid[i];
            gridVertices[i] = {float(p.x),  float(p.y),     float(p.z), float(p.nx), float(p.ny),
                               float(p.nz), kVertexDiffuse, float(p.u), float(p.v)};
        }
    }
    MeshVertex* out = b.meshVertices + (cells > 0 ? first : 0);
    int k = 0;
    for (int r = 0; r < rows && k < cells; ++r) {
        const MeshVertex* top = gridVertices + r * stride;
        const MeshVertex* bottom = top + stride;
        for (int c = 0; c < columns && k < cells; ++c, ++k) {
            // A, B, C then B, D, C.
            out[0] = top[c];
            out[1] = top[c + 1];
            out[2] = bottom[c];
            out[3] = top[c + 1];
            out[4] = bottom[c + 1];
            out[5] = bottom[c];
            out += 6;
        }
    }
    b.meshVertexCount = cells * 6;
    b.meshTriangleCount = cells * 2;
}

void buildObjectMesh() {
    MeshBuilder& b = builder;
    b.meshFirstVertex = 0;
    const content::ObjectRecord& o = sceneObject(currentCursor());
    const ShapeRun& kind = shapeRun(o.kind);
    if (!(kind.flags & kSixFaces)) {
        emitGridTriangles();
        return;
    }
    // One lock of the map for all six faces.
    computeGridSize(o);
    const bool mapped = kind.flags & kHeightMapped;
    if (mapped) holdHeightMap(o.material);
    const int faceVertices = 6 * int(b.gridColumns) * int(b.gridRows);
    for (int face = 0; face < 6; ++face) {
        b.cubeFace = face;
        b.meshFirstVertex = face * faceVertices;
        emitGridTriangles();
    }
    if (mapped) releaseHeightMap();
    const int total = 36 * o.columns * o.rows;
    b.meshVertexCount = std::min(total, kMeshVertexCapacity / 6 * 6);
    b.meshTriangleCount = b.meshVertexCount / 3;
}

}  // namespace mesh
