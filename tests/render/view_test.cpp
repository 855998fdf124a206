// The device's fixed transforms: identity world, the fixed view.
#include "render/view.h"

#include <gtest/gtest.h>

#include "gfx/engine_device.h"

namespace {

TEST(View, FixedDeviceMatrices) {
    auto device = gfx::createStateOnlyDevice();
    gfx::engineDevice = device.get();
    render::setWorldIdentity();
    render::setFixedView();
    // The global holds a raw pointer to a device this test owns, so it is cleared before the
    // device goes; the checks read through the local pointer.
    gfx::engineDevice = nullptr;
    const gfx::D3DMATRIX& world = device->state().world;
    const gfx::D3DMATRIX& view = device->state().view;
    // Row vectors: (1, 2, 3) lands at (1, -3, 6).
    const float expectView[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 4, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(world.m[i][j], i == j ? 1.0f : 0.0f);
            EXPECT_EQ(view.m[i][j], expectView[i][j]);
        }
}

}  // namespace
