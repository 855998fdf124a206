// Shape kinds: closures, corners, boxes face by face, the torus ring, the path kinds
// and the displacement map with its wrap and its safe fallbacks.
#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>

#include "gfx/engine_device.h"
#include "mesh/shape_kinds.h"
#include "mesh_fixture.h"
#include "texgen/generator.h"

namespace {

using mesh::builder;

TEST_F(MeshTest, TubesCloseTheirEndsOnTheAxis) {
    // Kind 1 open, kind 2 closed at both ends, kind 3 at the far end only. Radius 2,
    // half length 3: rows run from z = -3 to z = +3.
    struct Case {
        uint8_t kind;
        bool nearClosed, farClosed;
    };
    for (const Case& k : {Case{1, false, false}, Case{2, true, true}, Case{3, false, true}}) {
        SetUp();
        shape(0, k.kind, 8, 4, 128, 128, 192);
        build(0);
        for (int c = 0; c <= 8; ++c) {
            const mesh::Vec3 nearEnd = world(0, c), farEnd = world(4, c);
            EXPECT_NEAR(nearEnd.z, -3, 1e-12);
            EXPECT_NEAR(farEnd.z, 3, 1e-12);
            EXPECT_NEAR(std::hypot(nearEnd.x, nearEnd.y), k.nearClosed ? 0 : 2, 1e-12);
            EXPECT_NEAR(std::hypot(farEnd.x, farEnd.y), k.farClosed ? 0 : 2, 1e-12);
            EXPECT_NEAR(std::hypot(world(2, c).x, world(2, c).y), 2, 1e-12);
        }
        // Column 0 starts at the ring's top: (0, radius).
        EXPECT_VEC_NEAR(world(2, 0), 0, 2, 0, 1e-12);
    }
}

TEST_F(MeshTest, PlaneCorners) {
    shape(0, 4, 4, 2, 128, 64, 0);
    build(0);
    EXPECT_VEC_NEAR(world(0, 0), 2, -1, 0, 0);
    EXPECT_VEC_NEAR(world(0, 4), -2, -1, 0, 0);
    EXPECT_VEC_NEAR(world(2, 0), 2, 1, 0, 0);
    EXPECT_VEC_NEAR(world(2, 4), -2, 1, 0, 0);
}

TEST_F(MeshTest, OneSegmentBoxIsSixFacesOfTwoTriangles) {
    shape(0, 8, 1, 1, 64, 128, 192);  // half sizes 1, 2, 3
    build(0);
    ASSERT_EQ(builder.meshVertexCount, 36);
    ASSERT_EQ(builder.meshTriangleCount, 12);
    // Face 0: corners a, b = -180 at (+sizeA, +sizeB), running to -sizeA and -sizeB, at z = -sizeC.
    EXPECT_VEC_NEAR(worldOf(builder.meshVertices[0]), 1, 2, -3, 1e-6);
    EXPECT_VEC_NEAR(worldOf(builder.meshVertices[1]), -1, 2, -3, 1e-6);
    EXPECT_VEC_NEAR(worldOf(builder.meshVertices[2]), 1, -2, -3, 1e-6);
    EXPECT_VEC_NEAR(worldOf(builder.meshVertices[4]), -1, -2, -3, 1e-6);
    // Each face lies in its own plane: 0 z = -3, 1 x = +1, 2 z = +3, 3 x = -1, 4 y = -2, 5 y = +2.
    struct Plane {
        int axis;
        double at;
    };
    const Plane planes[6] = {{2, -3}, {0, 1}, {2, 3}, {0, -1}, {1, -2}, {1, 2}};
    for (int face = 0; face < 6; ++face) {
        for (int i = 0; i < 6; ++i) {
            const mesh::Vec3 p = worldOf(builder.meshVertices[6 * face + i]);
            const double coords[3] = {p.x, p.y, p.z};
            EXPECT_NEAR(coords[planes[face].axis], planes[face].at, 1e-5) << face << " " << i;
        }
    }
}

TEST_F(MeshTest, TorusWithAnOddRowCountClosesAtTheEvenRow) {
    // 5 rows: E = 4, so row 4 meets row 0 and row 5 lies one step past, on row 1.
    shape(0, 13, 6, 5, 64, 32, 128);
    build(0);
    EXPECT_EQ(builder.gridRows, 5);
    for (int c = 0; c <= 6; ++c) {
        const mesh::Vec3 start = world(0, c), ring = world(4, c), past = world(5, c),
                         second = world(1, c);
        EXPECT_VEC_NEAR(ring, start.x, start.y, start.z, 1e-12);
        EXPECT_VEC_NEAR(past, second.x, second.y, second.z, 1e-12);
    }
    // Column 0 (phi = 0), row 0: x = 0, y = -sizeC (1 + sizeB / 64), z = 0.
    EXPECT_VEC_NEAR(world(0, 0), 0, -2 * 1.5, 0, 1e-12);
    // Row 1 (psi = 90 deg) of column 0 lies at z = +3.
    EXPECT_VEC_NEAR(world(1, 0), 0, 0, 3, 1e-12);
}

TEST_F(MeshTest, PathTubeFollowsThePointList) {
    shape(0, 17, 4, 3, 64, 64, 64);
    addModifier(0, 0, 64, 0, 0, 256, 0);    // point (1, 0, 0) at full ring size
    addModifier(0, 0, 0, 128, 64, 512, 0);  // (0, 2, 1), ring twice as large
    build(0);
    // Row 0, column 0: ring point (0, 1, -1) placed on the first point.
    EXPECT_VEC_NEAR(world(0, 0), 1, 1, -1, 1e-12);
    // Row 1: ring (0, 2 (scaled), z = 2/3 - 1) on (0, 2, 1).
    EXPECT_VEC_NEAR(world(1, 0), 0, 4, 1 + (1 * 120.0 / 180 - 1), 1e-12);
    // Row 2 is beyond the list: the plain ring.
    EXPECT_VEC_NEAR(world(2, 0), 0, 1, 1 * 240.0 / 180 - 1, 1e-12);
}

TEST_F(MeshTest, SweptRingTiltsAlongThePathAndKeepsTheTiltForTheLastRow) {
    shape(0, 18, 4, 2, 64, 64, 0);
    // Points climbing at 45 deg in y-z: (0,0,0), (0,1,1), (0,2,2).
    addModifier(0, 0, 0, 0, 0, 256, 0);
    addModifier(0, 0, 0, 64, 64, 256, 0);
    addModifier(0, 0, 0, 128, 128, 256, 0);
    build(0);
    const double h = std::sqrt(0.5);
    // Row 0 is not tilted: column 0 is (0, 1, 0).
    EXPECT_VEC_NEAR(world(0, 0), 0, 1, 0, 1e-12);
    // Row 1 tilts by 45 deg: y offset cos, z offset -sin; z adds sizeC terms of 0.
    EXPECT_VEC_NEAR(world(1, 0), 0, 1 + h, 1 - h, 1e-12);
    EXPECT_NEAR(builder.pathTilt, std::atan2(1.0, 1.0), 1e-15);
    // The last row reuses the tilt of row 1.
    EXPECT_VEC_NEAR(world(2, 0), 0, 2 + h, 2 - h, 1e-12);
}

class DisplacementTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        device = gfx::createStateOnlyDevice();
        gfx::engineDevice = device.get();
        std::memset(texgen::gen.textureSlots, 0, sizeof texgen::gen.textureSlots);
    }
    void TearDown() override {
        std::memset(texgen::gen.textureSlots, 0, sizeof texgen::gen.textureSlots);
        gfx::engineDevice = nullptr;
    }
    // A map in slot 7 for material 3, blue channel 0 except the given pixels.
    void map(int side, std::initializer_list<std::tuple<int, int, uint8_t>> pixels) {
        gfx::Texture* t = nullptr;
        device->CreateTexture(side, side, 0, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, &t,
                              nullptr);
        gfx::D3DLOCKED_RECT locked;
        t->LockRect(0, &locked, nullptr, 0);
        auto* bits = static_cast<uint8_t*>(locked.pBits);
        for (auto [x, y, value] : pixels) {
            bits[y * locked.Pitch + 4 * x] = value;
            bits[y * locked.Pitch + 4 * x + 1] = 99;  // green is not read
        }
        t->UnlockRect(0);
        texgen::gen.textureSlots[7] = t;
        content::scene.materialHeightMap[3] = 7;
    }
    std::unique_ptr<gfx::Device> device;
};

TEST_F(DisplacementTest, HeightFieldReadsTheMapAndWrapsTheLastColumnAndRow) {
    shape(0, 5, 4, 4, 64, 64, 0).material = 3;
    content::scene.materialHeightScale[3] = 64;
    map(4, {{0, 0, 255}, {2, 1, 128}});
    build(0);
    // y = -(64 * 64 * T) / 16384 / 64: T 255 -> -0.99609375, T 128 -> -0.5.
    EXPECT_EQ(world(0, 0).y, -0.99609375);
    EXPECT_EQ(world(1, 2).y, -0.5);
    EXPECT_EQ(world(1, 1).y, 0);
    // The last column and row read column 0 and row 0.
    EXPECT_EQ(world(0, 4).y, -0.99609375);
    EXPECT_EQ(world(4, 0).y, -0.99609375);
    EXPECT_EQ(world(4, 4).y, -0.99609375);
    EXPECT_EQ(world(4, 2).y, 0);
    // The plane itself lies in x-z.
    EXPECT_VEC_NEAR(world(4, 4), -1, -0.99609375, 1, 0);

    content::scene.materialHeightScale[3] = 0;
    build(0);
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4; ++c) EXPECT_EQ(world(r, c).y, 0);
}

TEST_F(DisplacementTest, MissingOrTooSmallMapsReadAsZero) {
    shape(0, 5, 4, 4, 64, 64, 0).material = 3;
    content::scene.materialHeightScale[3] = 64;
    content::scene.materialHeightMap[3] = 7;  // empty slot
    build(0);
    EXPECT_EQ(world(0, 0).y, 0);
    map(2, {{0, 0, 255}, {1, 1, 255}});  // 2 x 2 pixels for a 4 x 4 grid
    build(0);
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4; ++c) EXPECT_EQ(world(r, c).y, 0);
    content::scene.materialHeightMap[3] = 300;  // not a slot
    build(0);
    EXPECT_EQ(world(0, 0).y, 0);
}

TEST_F(DisplacementTest, BoxFacesBulgeOutAndInWithTheMap) {
    // D = 180 +- (8 * 90) / 4 = 360 or 0 at pixel (0, 0) of every face.
    map(1, {{0, 0, 90}});
    content::scene.materialHeightScale[3] = 8;
    shape(0, 9, 1, 1, 64, 64, 64).material = 3;
    build(0);
    EXPECT_NEAR(worldOf(builder.meshVertices[0]).z, -2, 1e-6);
    shape(0, 10, 1, 1, 64, 64, 64).material = 3;
    build(0);
    EXPECT_NEAR(worldOf(builder.meshVertices[0]).z, 0, 1e-6);
    // Point (0, 1) wraps to pixel (0, 0) as well; point (1, 0) too.
    EXPECT_NEAR(worldOf(builder.meshVertices[1]).z, 0, 1e-6);
}

TEST_F(DisplacementTest, DisplacedEllipsoidGrowsByTheMap) {
    map(4, {{1, 1, 64}});
    content::scene.materialHeightScale[3] = 256;
    shape(0, 6, 4, 4, 64, 64, 64).material = 3;
    build(0);
    // d = 64 * 64 * 256 / 256 = 4096 units = 64: the radius goes from 1 to 65.
    const mesh::Vec3 p = world(1, 1);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 65, 1e-9);
    const mesh::Vec3 q = world(1, 2);
    EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), 1, 1e-12);
}

TEST(ShapeKinds, CatalogueNamesAreUniqueAndFindable) {
    for (int k = 0; k < mesh::kShapeKindCount; ++k) {
        const char* name = mesh::kShapeKinds[k].name;
        if (!name) continue;
        EXPECT_EQ(mesh::shapeKindByName(name), k) << name;
    }
    EXPECT_EQ(mesh::shapeKindByName("nonesuch"), -1);
    EXPECT_EQ(mesh::shapeKind(200).point, nullptr);
}

}  // namespace
