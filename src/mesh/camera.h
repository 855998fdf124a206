// The camera lives on the CPU: the device keeps an identity world matrix and a fixed
// view (render/view.h), and every user of the camera (mesh builder, lights,
// replicator, spline objects) subtracts the target, scales by the zoom and turns the
// point with the rotation computed here once per pass. Also the one interpolation
// function.
#pragma once

#include <cstdint>

namespace mesh {

struct Vec3 {
    double x, y, z;
};

// cos and sin of yaw (c1, s1), pitch (c2, s2) and the final roll (c3, s3).
struct CameraRotation {
    double c1, s1, c2, s2, c3, s3;
};

struct CameraState {
    CameraRotation cameraRotation;
    // 0 during the show; 1 and 2 are the axis views (x, -z, y) and (x, z, -y).
    int32_t viewAxisMode;
};

extern CameraState camera;

// Reads content::scene.currentCamera, writes camera.cameraRotation.
void computeCameraRotation();

// Turns a point that is already relative to the target and scaled by the zoom into
// camera space: the eye on the negative z' axis, the target at the origin.
inline Vec3 toCameraSpace(double x, double y, double z) {
    const CameraRotation& r = camera.cameraRotation;
    const double a = r.c1 * x - r.s1 * y;
    const double b = r.c1 * y + r.s1 * x;
    const double c = r.c2 * b - r.s2 * z;
    const double zr = r.c2 * z + r.s2 * b;
    return {r.c3 * a - r.s3 * c, r.s3 * a + r.c3 * c, zr};
}

// Uniform Catmull-Rom through p1 (t = 0) and p2 (t = 1).
double catmullRom(double p0, double p1, double p2, double p3, double t);

}  // namespace mesh
