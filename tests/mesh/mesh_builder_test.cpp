// The grid fill, normals and triangle emission: grid sizes and detail, the vertex
// layout, placement and camera, the link walk, and the array limits.
#include <cmath>
#include <cstring>

#include "mesh/modifiers.h"
#include "mesh_fixture.h"

namespace {

using mesh::builder;

TEST_F(MeshTest, DetailLevelScalesRoundShapesButNotBoxesToriOrPaths) {
    struct Case {
        uint8_t kind;
        int detail;
        double expectColumns;
    };
    const Case cases[] = {{0, 128, 32}, {0, 64, 16},  {1, 64, 16},  {0, 100, 25},  // 32 * 100/128
                          {8, 64, 32},  {9, 64, 32},  {10, 64, 32}, {12, 64, 32},
                          {13, 64, 32}, {17, 64, 32}, {14, 64, 16}, {0, 1024, 255}};
    for (const Case& c : cases) {
        SetUp();
        shape(0, c.kind, 32, 32, 64, 64, 64);
        builder.detailLevel = c.detail;
        build(0);
        EXPECT_EQ(builder.gridColumns, c.expectColumns) << int(c.kind) << " " << c.detail;
        EXPECT_EQ(builder.gridRows, c.expectColumns) << int(c.kind) << " " << c.detail;
    }
}

TEST_F(MeshTest, SphereHasPolesASeamWithoutLightingBreakAndOutwardNormals) {
    shape(0, 0, 32, 32, 256, 256, 256);
    build(0);
    EXPECT_EQ(builder.meshVertexCount, 32 * 32 * 6);
    EXPECT_EQ(builder.meshTriangleCount, 32 * 32 * 2);
    for (int c = 0; c <= 32; ++c) {
        EXPECT_VEC_NEAR(world(0, c), 0, 0, 4, 1e-12);
        EXPECT_VEC_NEAR(world(32, c), 0, 0, -4, 1e-12);
    }
    for (int r = 0; r <= 32; ++r) {
        const mesh::Vec3 first = world(r, 0), last = world(r, 32);
        EXPECT_VEC_NEAR(last, first.x, first.y, first.z, 1e-12);
        EXPECT_EQ(point(r, 32).nx, point(r, 0).nx);
        EXPECT_EQ(point(r, 32).ny, point(r, 0).ny);
        EXPECT_EQ(point(r, 32).nz, point(r, 0).nz);
        // Texture u reaches the repeat count exactly at the last column.
        EXPECT_EQ(point(r, 32).u, 1.0);
        EXPECT_EQ(point(r, 0).v, r / 32.0);
    }
}

// Stored position (x', z', y') goes to screen (x', -y') at depth z' + 4 (perspective
// divides by the depth); vertex space y holds the depth.
double screenArea(const mesh::MeshVertex* t) {
    double sx[3], sy[3];
    for (int i = 0; i < 3; ++i) {
        const double depth = t[i].y + 4;
        sx[i] = t[i].x / depth;
        sy[i] = -t[i].z / depth;
    }
    return (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
}

TEST_F(MeshTest, NormalModesOnAnEllipsoid) {
    shape(0, 0, 16, 12, 64, 96, 80);
    build(0);
    const int count = builder.meshVertexCount;
    std::vector<mesh::MeshVertex> outward(builder.meshVertices, builder.meshVertices + count);
    int facing = 0;
    for (int t = 0; t < count; t += 3) {
        const mesh::MeshVertex* tri = &outward[size_t(t)];
        double cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
        for (int i = 0; i < 3; ++i) {
            cx += tri[i].x, cy += tri[i].y, cz += tri[i].z;
            nx += tri[i].nx, ny += tri[i].ny, nz += tri[i].nz;
            // Every normal is unit length and points away from the centre.
            EXPECT_NEAR(
                std::sqrt(tri[i].nx * tri[i].nx + tri[i].ny * tri[i].ny + tri[i].nz * tri[i].nz),
                1.0, 1e-5);
            EXPECT_GT(tri[i].x * tri[i].nx + tri[i].y * tri[i].ny + tri[i].z * tri[i].nz, 0);
        }
        // The eye is at vertex-space (0, -4, 0).
        const double toEye = -cx / 3 * nx + (-4 - cy / 3) * ny - cz / 3 * nz;
        const double area = screenArea(tri);
        if (toEye > 0.2 && std::fabs(area) > 1e-9) {
            ++facing;
            EXPECT_LT(area, 0) << "triangle " << t / 3 << " facing the camera is not clockwise";
        }
    }
    EXPECT_GT(facing, 50);

    object(0).normalMode = 2;
    build(0);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(builder.meshVertices[i].nx, -outward[size_t(i)].nx);
        EXPECT_EQ(builder.meshVertices[i].nz, -outward[size_t(i)].nz);
        EXPECT_EQ(builder.meshVertices[i].x, outward[size_t(i)].x);
    }
    object(0).normalMode = 1;
    build(0);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(builder.meshVertices[i].nx, 0.0f);
        EXPECT_EQ(builder.meshVertices[i].ny, 0.0f);
        EXPECT_EQ(builder.meshVertices[i].nz, 0.0f);
    }
}

TEST_F(MeshTest, VertexLayoutFollowsTheCellOrder) {
    // A 2 x 1 plane: cells (0,0) and (0,1), each A, B, C then B, D, C.
    shape(0, 4, 2, 1, 64, 64, 0);
    build(0);
    ASSERT_EQ(builder.meshVertexCount, 12);
    ASSERT_EQ(builder.meshTriangleCount, 4);
    const int order[12][2] = {{0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}, {1, 0},
                              {0, 1}, {0, 2}, {1, 1}, {0, 2}, {1, 2}, {1, 1}};
    for (int i = 0; i < 12; ++i) {
        const mesh::MeshVertex& v = builder.meshVertices[i];
        const mesh::GridPoint& p = point(order[i][0], order[i][1]);
        EXPECT_EQ(v.x, float(p.x)) << i;
        EXPECT_EQ(v.y, float(p.y)) << i;
        EXPECT_EQ(v.z, float(p.z)) << i;
        EXPECT_EQ(v.u, float(p.u)) << i;
        EXPECT_EQ(v.v, float(p.v)) << i;
        EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
    }
}

TEST_F(MeshTest, EmptyGridsGiveNoTriangles) {
    for (const auto& [columns, rows] : {std::pair{0, 32}, std::pair{32, 0}, std::pair{0, 0}}) {
        SetUp();
        shape(0, 0, columns, rows, 64, 64, 64);
        builder.meshVertexCount = 99;
        build(0);
        EXPECT_EQ(builder.meshVertexCount, 0);
        EXPECT_EQ(builder.meshTriangleCount, 0);
        // Normals are not made up from points outside the grid.
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= columns; ++c) EXPECT_EQ(point(r, c).nx, 0.0);
    }
    // Detail can empty a grid too: 1 column at half detail.
    shape(0, 0, 1, 8, 64, 64, 64);
    builder.detailLevel = 64;
    build(0);
    EXPECT_EQ(builder.meshTriangleCount, 0);
}

TEST_F(MeshTest, GridsBeyondTheVertexArrayAreClipped) {
    // 255 x 255 cells need 390 150 vertices; the array holds 327 680.
    shape(0, 0, 255, 255, 64, 64, 64);
    build(0);
    EXPECT_EQ(builder.meshVertexCount, 327680 / 6 * 6);
    EXPECT_EQ(builder.meshTriangleCount, 327680 / 6 * 2);
    // A box of 100 x 100 segments needs 360 000 vertices: the last face is cut.
    shape(0, 8, 100, 100, 64, 64, 64);
    build(0);
    EXPECT_EQ(builder.meshVertexCount, 327680 / 6 * 6);
    EXPECT_EQ(builder.meshTriangleCount, builder.meshVertexCount / 3);
    const mesh::MeshVertex& lastFace0 = builder.meshVertices[6 * 10000 - 1];
    EXPECT_NEAR(worldOf(lastFace0).z, -1.0, 1e-6);  // face 0 lies at z = -sizeC
}

TEST_F(MeshTest, PlacementCameraAndZoom) {
    shape(0, 4, 1, 1, 64, 64, 0);
    object(0).posX = 64;
    object(0).posY = -128;
    object(0).posZ = 32;
    content::scene.currentCamera.targetX = 64;
    build(0);
    // Corner (0, 0): plane point (+1, -1, 0), + (1, -2, 0.5) - target (1, 0, 0).
    EXPECT_VEC_NEAR(world(0, 0), 1, -3, 0.5, 1e-12);
    content::scene.currentCamera.zoom = 2;
    build(0);
    EXPECT_VEC_NEAR(world(0, 0), 2, -6, 1, 1e-12);
    // Axis views map (x', y', z') to (x', -z', y') and (x', z', -y').
    content::scene.currentCamera.zoom = 1;
    mesh::camera.viewAxisMode = 1;
    build(0);
    EXPECT_VEC_NEAR(world(0, 0), 1, -0.5, -3, 1e-12);
    mesh::camera.viewAxisMode = 2;
    build(0);
    EXPECT_VEC_NEAR(world(0, 0), 1, 0.5, 3, 1e-12);
}

TEST_F(MeshTest, DefaultCameraLooksDownOnThePlane) {
    // Eye above the origin: world +x goes left on screen, world +y down.
    content::scene.currentCamera = content::kDefaultCamera;
    mesh::computeCameraRotation();
    shape(0, 4, 1, 1, 0, 0, 0);
    object(0).posX = 640;
    build(0);
    const mesh::GridPoint& p = point(0, 0);
    EXPECT_NEAR(p.x, -10, 1e-9);  // screen x
    EXPECT_NEAR(p.z, 0, 1e-9);    // -screen y
    EXPECT_NEAR(p.y, 0, 1e-9);    // depth - 4
}

TEST_F(MeshTest, ScreenQuadSpansTheScreenAndIgnoresTheCamera) {
    shape(0, 11, 4, 2, 256, 192, 0);
    object(0).posX = 32;  // + 0.5
    content::scene.currentCamera.zoom = 3;
    content::scene.currentCamera.targetX = 1000;
    mesh::camera.cameraRotation = {0, 1, 0, 1, 0, 1};
    build(0);
    // x = (256 cf - 128) / 32 runs -4..4; y = (192 rf - 96) / 32 runs -3..3. Stored (x, z, y).
    EXPECT_VEC_NEAR(world(0, 0), -3.5, -3, 0, 1e-12);
    EXPECT_VEC_NEAR(world(2, 4), 4.5, 3, 0, 1e-12);
    EXPECT_VEC_NEAR(world(1, 2), 0.5, 0, 0, 1e-12);
}

TEST_F(MeshTest, BillboardKeepsItsCornersInCameraSpace) {
    // Camera turned a quarter about z: the object's centre moves, its corners do not turn.
    mesh::camera.cameraRotation = {0, 1, 1, 0, 1, 0};
    shape(0, 22, 1, 1, 64, 128, 0);
    object(0).posX = 64;
    content::scene.currentCamera.zoom = 2;
    build(0);
    // Centre (1, 0, 0) * 2 turns to (0, 2, 0); corner (0, 0) offset (+1, -2, 0) * 2.
    EXPECT_VEC_NEAR(world(0, 0), 2, -2, 0, 1e-12);
    EXPECT_VEC_NEAR(world(1, 1), -2, 6, 0, 1e-12);
}

TEST_F(MeshTest, LinkWalkAppliesEachAncestorOnce) {
    // 0 -> 1 -> 2 -> 1 (a loop back): each list runs once per point and the walk stops.
    for (int i = 0; i < 3; ++i) shape(i, 4, 1, 1, 0, 0, 0);
    object(0).parent = 1, object(0).linkType = 1;
    object(1).parent = 2, object(1).linkType = 1;
    object(2).parent = 1, object(2).linkType = 1;
    addModifier(0, 34, 0, 0, 64, 0, 0);  // translate z by 1
    addModifier(1, 34, 64, 0, 0, 0, 0);  // x by 1
    addModifier(2, 34, 0, 64, 0, 0, 0);  // y by 1
    build(0);
    EXPECT_VEC_NEAR(world(0, 0), 1, 1, 1, 0);
    EXPECT_EQ(content::scene.objectCursor[0], 0);
    // A loop back to the object being built stops there too.
    object(2).parent = 0;
    build(1);
    EXPECT_VEC_NEAR(world(1, 1), 1, 1, 1, 0);
    EXPECT_EQ(content::scene.objectCursor[0], 1);
}

TEST_F(MeshTest, PlacementLinkPutsTheChildInItsParentsFrame) {
    shape(0, 4, 1, 1, 0, 0, 0);
    shape(1, 4, 1, 1, 0, 0, 0);
    object(0).posX = 64;   // child at x 1
    object(1).posY = 128;  // parent at y 2
    object(0).parent = 1;
    addModifier(1, 20, 0, 0, 0, 0, 128);  // the parent doubles x
    object(0).linkType = 1;
    build(0);
    // Plain link: the parent's entries see the bare point (0): x = 0 * 2 + 1.
    EXPECT_VEC_NEAR(world(0, 0), 1, 0, 0, 0);
    object(0).linkType = 2;
    build(0);
    // Placement: (0 + 1) * 2 - 1, then the parent's and the child's positions.
    EXPECT_VEC_NEAR(world(0, 0), 2, 2, 0, 0);
}

TEST_F(MeshTest, GridFillResetsAnimSpeedAndTheMaskAndLeavesCountersInsideTheGrid) {
    shape(0, 4, 3, 2, 64, 64, 0);
    addModifier(0, 42, 0, 0, 0, 0, 0);  // deselect every point
    content::scene.animSpeed = 77;
    build(0);
    EXPECT_EQ(content::scene.animSpeed, 256);
    EXPECT_EQ(builder.pointMask[2 * 256 + 3], 0);
    EXPECT_EQ(builder.pointMask[2 * 256 + 4], 1);
    EXPECT_EQ(builder.row, 2.0);
    EXPECT_EQ(builder.column, 3.0);
    list(0).modifierCount = 0;
    build(0);
    for (int i = 0; i < 256 * 256; ++i) ASSERT_EQ(builder.pointMask[i], 1) << i;
    // Outside a build, a list runs with the counters of the last point.
    addModifier(0, 63, 0, 0, 0, 512, 0);
    mesh::applyModifiers();
    EXPECT_EQ(content::scene.animSpeed, 512);
}

TEST_F(MeshTest, KindWithoutShapeStartsEachPointFromThePreviousPlacedPoint) {
    shape(0, 0, 4, 4, 256, 256, 256);  // its last point is the pole (0, 0, -256)
    shape(1, 29, 5, 3, 0, 0, 0).posX = 64;
    addModifier(1, 34, 64, 0, 0, 0, 0);  // translate x by 1
    content::scene.currentCamera.zoom = 2;
    build(0);
    build(1);
    // Each point: the previous one (placed at x + 1 and zoomed 2x, not rotated) / 64,
    // moved by 1, placed and zoomed: x' = (x / 64 + 2) * 2, z' = z / 32.
    const struct {
        int row, column;
        double x, z;
    } cases[] = {{0, 0, 4, -0.25},  // from the sphere's pole, (0, 0, -8) after its zoom
                 {0, 1, 4.125, -0.0078125},
                 {0, 2, 4.12890625, -0.000244140625},
                 {3, 5, 128.0 / 31, 0}};  // settled on x = 128 / 31
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.column);
        EXPECT_VEC_NEAR(world(c.row, c.column), c.x, 0, c.z, 1e-12);
    }
    EXPECT_EQ(builder.meshTriangleCount, 5 * 3 * 2);
}

}  // namespace
