// A scene 0 with an identity camera rotation (stored positions are the world point / 64
// in the order x, z, y) and helpers to build an object and read its grid back.
#pragma once

#include <gtest/gtest.h>

#include "content/scene_database.h"
#include "mesh/camera.h"
#include "mesh/mesh_builder.h"

// Tests describe an object in scene 0, call build, then read mesh::builder back through point and
// world. SetUp resets the shared scene and builder, so nothing carries over between tests.
class MeshTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content::resetSceneDatabase();
        mesh::resetMeshBuilder();
        mesh::camera = {};
        mesh::camera.cameraRotation = {1, 0, 1, 0, 1, 0};
        content::scene.currentCamera = content::kDefaultCamera;
    }

    static content::ObjectRecord& object(int i) { return content::scene.objects[0][i]; }
    static content::ModifierList& list(int i) { return content::scene.modifierLists[0][i]; }
    static void addModifier(int i, uint8_t type, int16_t p0, int16_t p1, int16_t p2, int16_t p3,
                            int16_t p4) {
        content::ModifierList& l = list(i);
        // Entries are stored in call order, which is the order they run in. The type comes last in
        // the record although it is the second parameter.
        l.modifiers[l.modifierCount++] = {p0, p1, p2, p3, p4, type};
    }

    static content::ObjectRecord& shape(int i, uint8_t kind, int columns, int rows, int16_t a,
                                        int16_t b, int16_t c) {
        content::ObjectRecord& o = object(i);
        o.kind = kind;
        o.columns = uint8_t(columns);
        o.rows = uint8_t(rows);
        o.sizeA = a;
        o.sizeB = b;
        o.sizeC = c;
        // With repeats of 1, u and v equal the column and row fractions.
        o.texRepeatU = 1;
        o.texRepeatV = 1;
        return o;
    }

    static void build(int i) {
        content::scene.currentScene = 0;
        // buildObjectMesh takes no argument: it finds its object through the current scene's
        // cursor.
        content::scene.objectCursor[0] = uint8_t(i);
        mesh::buildObjectMesh();
    }

    static const mesh::GridPoint& point(int r, int c) {
        // A row holds one point more than it has columns: with 4 columns, (2, 4) is index 2 * 5 +
        // 4 = 14.
        return mesh::builder.pointGrid[r * (int(mesh::builder.gridColumns) + 1) + c];
    }
    // The world point / 64 of grid point (r, c) under the identity camera.
    static mesh::Vec3 world(int r, int c) {
        const mesh::GridPoint& g = point(r, c);
        return {g.x, g.z, g.y};
    }
    static mesh::Vec3 worldOf(const mesh::MeshVertex& v) { return {v.x, v.z, v.y}; }
};

#define EXPECT_VEC_NEAR(actual, ex, ey, ez, tol) \
    do {                                         \
        const mesh::Vec3 v_ = (actual);          \
        EXPECT_NEAR(v_.x, (ex), (tol)) << "x";   \
        EXPECT_NEAR(v_.y, (ey), (tol)) << "y";   \
        EXPECT_NEAR(v_.z, (ez), (tol)) << "z";   \
    } while (0)
