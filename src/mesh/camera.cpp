/*
 * Turns the current camera's eye, target and roll into the cosines and sines that toCameraSpace
 * applies, and interpolates single coordinates along a spline. The rotation stays as computed
 * until computeCameraRotation runs again.
 */
#include "mesh/camera.h"

#include <cmath>

#include "content/scene_database.h"
#include "platform/numbers.h"

namespace mesh {

CameraState camera;

void computeCameraRotation() {
    const content::CameraRecord& cam = content::scene.currentCamera;
    const double dx = cam.targetX - cam.eyeX;
    const double dy = cam.targetY - cam.eyeY;
    const double dz = cam.targetZ - cam.eyeZ;
    CameraRotation& r = camera.cameraRotation;
    // Measured from +y; with the eye on the target, atan2(0, 0) gives 0.
    const double yaw = std::atan2(dx, dy);
    r.c1 = std::cos(yaw);
    r.s1 = std::sin(yaw);
    const double pitch = std::atan2(std::sqrt(dx * dx + dy * dy), dz);
    r.c2 = std::cos(pitch);
    r.s2 = std::sin(pitch);
    // Keeps world y on the vertical screen axis (world +y pointing down the screen).
    const double roll = std::atan2(-r.s1, r.c1 * r.c2) + cam.roll;
    r.c3 = std::cos(roll);
    r.s3 = std::sin(roll);
}

double catmullRom(double p0, double p1, double p2, double p3, double t) {
    const double a = platform::toSingle(p1 * 3 - p0 - p2 * 3 + p3);
    const double b = platform::toSingle(p0 * 2 - p1 * 5 + p2 * 4 - p3);
    // For points 0, 1, 2, 3 and t = 0.5, a and b are 0 and the result is 1.5.
    return (p1 * 2 + (t * t * t * a + t * t * b + t * (p2 - p0))) * 0.5;
}

}  // namespace mesh
