// Camera rotation: where world axes land on screen for the standard views, the zoom
// and the Catmull-Rom evaluator.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "content/scene_database.h"
#include "mesh/camera.h"

namespace {

// Screen position and depth of a point relative to the target (builder units).
struct Screen {
    double x, y, depth;
};
Screen project(double x, double y, double z, double zoom = 1) {
    const mesh::Vec3 v = mesh::toCameraSpace(x * zoom, y * zoom, z * zoom);
    return {v.x, -v.y, v.z + 4};
}

void lookFrom(double ex, double ey, double ez) {
    content::scene.currentCamera = {0, 0, 0, ex, ey, ez, 0, 1};
    mesh::computeCameraRotation();
}

TEST(Camera, DefaultCameraLooksDownFromAbove) {
    lookFrom(0, 0, 100);
    const mesh::CameraRotation& r = mesh::camera.cameraRotation;
    EXPECT_NEAR(r.c1, 1, 1e-15);   // yaw 0
    EXPECT_NEAR(r.c2, -1, 1e-15);  // pitch 180 deg
    EXPECT_NEAR(std::fabs(r.c3), 1, 1e-15);
    EXPECT_NEAR(r.c3, -1, 1e-15);  // roll +-180 deg
    const Screen px = project(10, 0, 0);
    EXPECT_NEAR(px.x, -10, 1e-12);
    EXPECT_NEAR(px.y, 0, 1e-12);
    EXPECT_NEAR(px.depth, 4, 1e-12);
    const Screen py = project(0, 10, 0);
    EXPECT_NEAR(py.x, 0, 1e-12);
    EXPECT_NEAR(py.y, -10, 1e-12);
    EXPECT_NEAR(py.depth, 4, 1e-12);
    // Above the target means nearer the eye.
    EXPECT_NEAR(project(0, 0, 1).depth, 3, 1e-12);
}

TEST(Camera, EyeOnNegativeYLooksAlongY) {
    lookFrom(0, -10, 0);
    const mesh::CameraRotation& r = mesh::camera.cameraRotation;
    EXPECT_NEAR(r.c1, 1, 1e-15);
    EXPECT_NEAR(r.s2, 1, 1e-15);  // pitch 90 deg
    EXPECT_NEAR(r.c3, 1, 1e-15);  // roll 0
    const Screen px = project(1, 0, 0);
    EXPECT_NEAR(px.x, 1, 1e-12);
    EXPECT_NEAR(px.y, 0, 1e-12);
    const Screen pz = project(0, 0, 1);
    EXPECT_NEAR(pz.x, 0, 1e-12);
    EXPECT_NEAR(pz.y, 1, 1e-12);
    EXPECT_NEAR(project(0, 10, 0).depth, 14, 1e-12);
}

TEST(Camera, EyeOnNegativeXLooksAlongX) {
    lookFrom(-10, 0, 0);
    const mesh::CameraRotation& r = mesh::camera.cameraRotation;
    EXPECT_NEAR(r.s1, 1, 1e-15);   // yaw 90 deg
    EXPECT_NEAR(r.s2, 1, 1e-15);   // pitch 90 deg
    EXPECT_NEAR(r.s3, -1, 1e-15);  // roll -90 deg
    const Screen pz = project(0, 0, 1);
    EXPECT_NEAR(pz.x, -1, 1e-12);
    EXPECT_NEAR(pz.y, 0, 1e-12);
    const Screen py = project(0, 1, 0);
    EXPECT_NEAR(py.x, 0, 1e-12);
    EXPECT_NEAR(py.y, -1, 1e-12);
    EXPECT_NEAR(project(1, 0, 0).depth, 5, 1e-12);
}

TEST(Camera, TargetMinusEyeBecomesTheViewAxis) {
    content::scene.currentCamera = {3, -2, 7, -5, 4, 1, 0.3, 1};
    mesh::computeCameraRotation();
    const mesh::Vec3 v = mesh::toCameraSpace(8, -6, 6);
    EXPECT_NEAR(v.x, 0, 1e-12);
    EXPECT_NEAR(v.y, 0, 1e-12);
    EXPECT_NEAR(v.z, std::sqrt(64.0 + 36 + 36), 1e-12);
}

TEST(Camera, RollTurnsTheScreen) {
    content::scene.currentCamera = {0, 0, 0, 0, -10, 0, std::numbers::pi / 2, 1};
    mesh::computeCameraRotation();
    // Without roll +x shows right; a quarter roll moves it onto the vertical axis.
    const Screen px = project(1, 0, 0);
    EXPECT_NEAR(px.x, 0, 1e-12);
    EXPECT_NEAR(std::fabs(px.y), 1, 1e-12);
}

TEST(Camera, ZoomTwoDoublesScreenDistancesAroundTheTarget) {
    lookFrom(0, -10, 0);
    const Screen one = project(1, 2, 3), two = project(1, 2, 3, 2);
    EXPECT_NEAR(two.x, 2 * one.x, 1e-12);
    EXPECT_NEAR(two.y, 2 * one.y, 1e-12);
    // Depth offsets from the target double too: the 4 units to the eye are now half as
    // far in scene terms.
    EXPECT_NEAR(two.depth - 4, 2 * (one.depth - 4), 1e-12);
}

TEST(Camera, EyeOnTargetGivesNoRotation) {
    lookFrom(0, 0, 0);
    const mesh::Vec3 v = mesh::toCameraSpace(1, 2, 3);
    EXPECT_NEAR(v.x, 1, 1e-15);
    EXPECT_NEAR(v.y, 2, 1e-15);
    EXPECT_NEAR(v.z, 3, 1e-15);
}

TEST(CatmullRom, StraightLineAndEndPoints) {
    for (double t : {0.0, 0.125, 0.25, 0.5, 0.75, 1.0})
        EXPECT_NEAR(mesh::catmullRom(0, 1, 2, 3, t), 1 + t, 1e-15) << t;
    EXPECT_EQ(mesh::catmullRom(5, -2, 7, 11, 0), -2);
    EXPECT_EQ(mesh::catmullRom(5, -2, 7, 11, 1), 7);
}

TEST(CatmullRom, CubicTermsAreRoundedToSingle) {
    // p0 = p1 = p2 = 0, p3 = 1/3: A = 1/3 and B = -1/3 as floats; at t = 0.5 the result
    // is (A / 8 + B / 4) / 2 = -float(1/3) / 16.
    const double third = 1.0 / 3;
    const double expect = -double(float(third)) / 16;
    EXPECT_EQ(mesh::catmullRom(0, 0, 0, third, 0.5), expect);
    EXPECT_NE(expect, -third / 16);
}

}  // namespace
