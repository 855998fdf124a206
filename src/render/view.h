// The device's fixed transforms: the camera is applied on the CPU (mesh/camera.h),
// so the device keeps an identity world matrix and one fixed view.
#pragma once

namespace render {

// World matrix = identity on gfx::engineDevice.
void setWorldIdentity();
// The fixed view: vertex (X, Y, Z) shows at x = X, y = -Z, depth Y + 4.
void setFixedView();

}  // namespace render
