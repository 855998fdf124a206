// The modifier stack run on single points: the sphere push, the strict inside test,
// rotations of both forms, guards, the selection mask, the wave state and the
// texture-coordinate actions.
#include "mesh/modifiers.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "mesh/modifier_types.h"
#include "mesh_fixture.h"

namespace {

using mesh::builder;

class ModifierTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        std::memset(builder.pointMask, 1, sizeof builder.pointMask);
        content::scene.currentScene = 0;
        content::scene.objectCursor[0] = 0;
    }
    // Runs object 0's list on p.
    static mesh::Vec3 run(mesh::Vec3 p) {
        builder.shapePoint = p;
        mesh::applyModifiers();
        return builder.shapePoint;
    }
    static void clearList() { list(0).modifierCount = 0; }
};

TEST_F(ModifierTest, EmptyListLeavesThePoint) {
    EXPECT_VEC_NEAR(run({1.25, -2, 3}), 1.25, -2, 3, 0);
}

TEST_F(ModifierTest, SpherePushLandsOnTReflectsThroughItOrDoesNothing) {
    // Centre 0, radius 2, point (0.5, 0, 0): w = 2 / 0.55, T = (w * 0.5, 0, 0).
    const double t = 2 / 0.55 * 0.5;
    struct Case {
        int16_t amount;  // a * 64
        double expectX;
    };
    for (const Case& c : {Case{0, 0.5}, Case{32, t}, Case{64, 2 * t - 0.5}}) {
        clearList();
        addModifier(0, 0, 0, 0, 0, 128, c.amount);
        const mesh::Vec3 p = run({0.5, 0, 0});
        EXPECT_NEAR(p.x, c.expectX, 1e-12) << c.amount;
        EXPECT_EQ(p.y, 0);
    }
    // A negative radius pinches: m = (1 / 2)^3, T = 0.875 q + 0.125 p.
    clearList();
    addModifier(0, 0, 64, 0, 0, -128, 32);  // centre (1, 0, 0)
    EXPECT_VEC_NEAR(run({1, 1, 0}), 1, 0.125, 0, 1e-15);
}

TEST_F(ModifierTest, InsideIsStrictlyWithinTheRadius) {
    // Type 18 doubles points inside the sphere of radius 1 about (1, 0, 0).
    addModifier(0, 18, 64, 0, 0, 64, 128);
    EXPECT_VEC_NEAR(run({2, 0, 0}), 2, 0, 0, 0);      // distance exactly 1
    EXPECT_VEC_NEAR(run({1.5, 0.5, 0}), 3, 1, 0, 0);  // inside
    list(0).modifiers[0].p3 = -64;                    // |r| counts
    EXPECT_VEC_NEAR(run({1.5, 0.5, 0}), 3, 1, 0, 0);
    EXPECT_VEC_NEAR(run({1, -1, 0}), 1, -1, 0, 0);
}

TEST_F(ModifierTest, RotationsTurnTheWayTheirFormSays) {
    // A quarter turn (a = 1) of the point one unit off the centre; centred turns are
    // about (1, 2, 3) and the origin turns are about the origin.
    struct Case {
        uint8_t type;
        mesh::Vec3 offset, expect;
    };
    const Case cases[] = {
        {8, {0, 1, 0}, {0, 0, -1}},   // about x: y <- z, z <- -y
        {9, {1, 0, 0}, {0, 0, -1}},   // about y, form A: x <- z, z <- -x
        {10, {1, 0, 0}, {0, 1, 0}},   // about z: y <- x, x <- -y
        {11, {0, 1, 0}, {0, 0, -1}},  // through the origin
        {12, {1, 0, 0}, {0, 0, -1}}, {13, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        clearList();
        const bool centred = c.type < 11;
        addModifier(0, c.type, 64, 128, 192, 256, 64);
        const mesh::Vec3 base = centred ? mesh::Vec3{1, 2, 3} : mesh::Vec3{0, 0, 0};
        SCOPED_TRACE(int(c.type));
        const mesh::Vec3 p = run({base.x + c.offset.x, base.y + c.offset.y, base.z + c.offset.z});
        EXPECT_VEC_NEAR(p, base.x + c.expect.x, base.y + c.expect.y, base.z + c.expect.z, 1e-12);
    }
    // Form B turns the other way: type 5 with a = 1 and dx = 9/8 turns by sin(90 deg).
    clearList();
    addModifier(0, 5, 0, 0, 0, 256, 64);
    EXPECT_VEC_NEAR(run({1.125, 0, 0}), std::cos(1.0) * 1.125, 0, std::sin(1.0) * 1.125, 1e-12);
}

TEST_F(ModifierTest, OpenBendLeavesPointsNearItsHeight) {
    addModifier(0, 33, 0, 0, 0, 0, 64);
    EXPECT_VEC_NEAR(run({1, 0.5, 0}), 1, 0.5, 0, 0);
    EXPECT_VEC_NEAR(run({1, 0.999, 0}), 1, 0.999, 0, 0);
    EXPECT_VEC_NEAR(run({1, 2, 0}), 1, 2.25, 0, 1e-15);
    EXPECT_VEC_NEAR(run({1, -1, 0}), 1, -1.5, 0, 1e-15);
    // The height is taken about -q1: with q1 = 1 the point at y = -0.5 is left alone.
    list(0).modifiers[0].p1 = 64;
    EXPECT_VEC_NEAR(run({1, -0.5, 0}), 1, -0.5, 0, 0);
}

TEST_F(ModifierTest, SelectionGatesLaterEntries) {
    // deselectAll then scaleX: nothing scales.
    addModifier(0, 42, 0, 0, 0, 0, 0);
    addModifier(0, 20, 0, 0, 0, 0, 128);
    EXPECT_VEC_NEAR(run({1, 1, 1}), 1, 1, 1, 0);
    // deselectAll, select inside the sphere of radius 1 at the origin, scaleX.
    clearList();
    addModifier(0, 42, 0, 0, 0, 0, 0);
    addModifier(0, 39, 0, 0, 0, 64, 0);
    addModifier(0, 20, 0, 0, 0, 0, 128);
    EXPECT_VEC_NEAR(run({0.5, 0, 0}), 1, 0, 0, 0);
    EXPECT_VEC_NEAR(run({1.5, 0, 0}), 1.5, 0, 0, 0);
    // The byte stays cleared for whatever runs next on this point, state entries included.
    clearList();
    addModifier(0, 63, 0, 0, 0, 99, 0);
    run({1.5, 0, 0});
    EXPECT_EQ(content::scene.animSpeed, 256);
    addModifier(0, 41, 0, 0, 0, 0, 0);
    addModifier(0, 63, 0, 0, 0, 99, 0);
    run({1.5, 0, 0});
    EXPECT_EQ(content::scene.animSpeed, 99);
}

TEST_F(ModifierTest, SelectionActions) {
    struct Case {
        uint8_t type;
        uint8_t before;
        bool inside;
        uint8_t after;
    };
    const Case cases[] = {{39, 0, true, 1},  {39, 0, false, 0}, {40, 1, true, 0},
                          {40, 1, false, 1}, {41, 0, false, 1}, {42, 1, true, 0},
                          {43, 0, false, 1}, {43, 1, false, 0}, {45, 1, false, 0},
                          {45, 0, true, 1}};
    builder.row = 3;
    builder.column = 5;
    for (const Case& c : cases) {
        clearList();
        addModifier(0, c.type, 0, 0, 0, 64, 0);
        builder.pointMask[3 * 256 + 5] = c.before;
        run({c.inside ? 0.5 : 2.0, 0, 0});
        EXPECT_EQ(builder.pointMask[3 * 256 + 5], c.after) << int(c.type);
    }
    // Type 44 keeps odd row and odd column only.
    clearList();
    addModifier(0, 44, 0, 0, 0, 0, 0);
    for (auto [r, c, after] : {std::tuple{3, 5, 1}, {2, 5, 0}, {3, 4, 0}, {2, 4, 0}}) {
        builder.row = r;
        builder.column = c;
        builder.pointMask[r * 256 + c] = 1;
        run({0, 0, 0});
        EXPECT_EQ(builder.pointMask[r * 256 + c], after) << r << " " << c;
    }
}

// Type 56 adds r / 2 to the column fraction: it shows the waved radius.
double wavedRadius(double phase) {
    content::scene.animPhase = phase;
    builder.columnFraction = 0;
    builder.shapePoint = {0, 0, 0};
    mesh::applyModifiers();
    return builder.columnFraction * 2;
}

TEST_F(ModifierTest, WaveSwingsTheRadiusOfLaterEntries) {
    const double pi = std::numbers::pi;
    for (int mode : {60, 61}) {
        clearList();
        addModifier(0, 58, 0, 0, 0, 256, 0);  // frequency: theta = animPhase
        addModifier(0, 59, 0, 0, 0, 0, 0);
        addModifier(0, uint8_t(mode), 0, 0, 0, 64, 0);
        addModifier(0, 56, 0, 0, 0, 0, 0);
        EXPECT_NEAR(wavedRadius(pi / 2), 1, 1e-12);
        EXPECT_NEAR(wavedRadius(0), 0, 1e-12);
        EXPECT_NEAR(wavedRadius(-pi / 2), mode == 60 ? -1 : 1, 1e-12);
        EXPECT_NEAR(wavedRadius(pi / 6), 0.5, 1e-12);
    }
    // The phase (256 to the turn) shifts the wave: 64 is a quarter turn.
    list(0).modifiers[1].p3 = 64;
    EXPECT_NEAR(wavedRadius(0), 1, 1e-12);
    // Entries before the state entries are not waved.
    clearList();
    addModifier(0, 56, 0, 0, 0, 0, 0);
    addModifier(0, 58, 0, 0, 0, 256, 0);
    addModifier(0, 60, 0, 0, 0, 64, 0);
    EXPECT_EQ(wavedRadius(pi / 2), 0);
}

TEST_F(ModifierTest, SawtoothWrapsOnSixteenBits) {
    addModifier(0, 58, 0, 0, 0, 1, 0);  // v = animPhase * 64 (+ phase * 1.40625)
    addModifier(0, 62, 0, 0, 0, 64, 0);
    addModifier(0, 56, 0, 0, 0, 0, 0);
    // r = 64 * (trunc(v) mod 65536) / 2^21 - 1.
    EXPECT_EQ(wavedRadius(0), -1);
    EXPECT_EQ(wavedRadius(512), 0);                        // v = 32768
    EXPECT_EQ(wavedRadius(1023.99), 65535 / 32768.0 - 1);  // v = 65535.36
    EXPECT_EQ(wavedRadius(1024), -1);                      // v = 65536 wraps
    EXPECT_EQ(wavedRadius(-1), 65472 / 32768.0 - 1);       // v = -64, two's complement
}

TEST_F(ModifierTest, TextureRotationOnABoxTurnsOnlyTheNamedFace) {
    shape(0, 8, 1, 1, 64, 64, 64);
    addModifier(0, 46, 0, 0, 0, 128, 64);  // face 2, a quarter turn
    build(0);
    for (int face = 0; face < 6; ++face) {
        // Vertex B of the first cell: (cf, rf) = (1, 0) turns to (cos 90, sin 90).
        const mesh::MeshVertex& b = builder.meshVertices[6 * face + 1];
        EXPECT_NEAR(b.u, face == 2 ? 0 : 1, 1e-6) << face;
        EXPECT_NEAR(b.v, face == 2 ? 1 : 0, 1e-6) << face;
    }
    // On other kinds the face number is not looked at.
    shape(0, 4, 1, 1, 64, 64, 0);
    builder.cubeFace = 0;
    build(0);
    EXPECT_NEAR(builder.meshVertices[1].u, 0, 1e-6);
    EXPECT_NEAR(builder.meshVertices[1].v, 1, 1e-6);
}

TEST_F(ModifierTest, TextureCoordinatesComeAfterTheModifiers) {
    shape(0, 4, 2, 2, 64, 64, 0);
    object(0).texRepeatU = 3;
    object(0).texRepeatV = 2;
    addModifier(0, 56, 0, 0, 0, 32, 64);  // cf += 0.25, rf += 0.5
    build(0);
    EXPECT_EQ(point(1, 2).u, 3 * 1.25);
    EXPECT_EQ(point(1, 2).v, 2 * 1.0);
    clearList();
    addModifier(0, 52, 0, 0, 0, 128, 64);  // planar: cf = x * 1, rf = y * 0.5
    build(0);
    // Point (1, 2) sits at x = -1, y = 0 (before placement).
    EXPECT_EQ(point(1, 2).u, 3 * -1.0);
    EXPECT_EQ(point(1, 2).v, 0);
}

TEST_F(ModifierTest, PlacementShiftsEachEntryAndAddsTheListOwnersPosition) {
    // Object 1's list runs for object 0 under a kind-2 link.
    object(0).posX = 128;  // child at x = 2
    object(1).posY = 64;   // the list's owner at y = 1
    builder.buildObject = 0;
    builder.linkPlacement = 1;
    content::scene.objectCursor[0] = 1;
    addModifier(1, 18, 0, 0, 0, 192, 128);  // doubles points within 3 of the origin
    addModifier(1, 18, 0, 0, 0, 192, 128);
    // (0.5 + 2) * 2 - 2 = 3, then (3 + 2) is outside, so 3; then + (0, 1, 0).
    EXPECT_VEC_NEAR(run({0.5, 0, 0}), 3, 1, 0, 0);
    list(1).modifierCount = 0;
    EXPECT_VEC_NEAR(run({0.5, 0, 0}), 0.5, 1, 0, 0);
}

TEST(ModifierTypes, CatalogueNamesAreUniqueAndFindable) {
    for (int t = 0; t < mesh::kModifierTypeCount; ++t)
        EXPECT_EQ(mesh::modifierTypeByName(mesh::kModifierTypes[t].name), t);
    EXPECT_EQ(mesh::modifierTypeByName("nonesuch"), -1);
}

}  // namespace
