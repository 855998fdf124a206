/*
 * Loads the world and view matrices into the engine's device, doing nothing while there is none.
 */
#include "render/view.h"

#include "gfx/engine_device.h"

namespace render {

void setWorldIdentity() {
    gfx::Device* device = gfx::engineDevice;
    if (!device) return;
    gfx::D3DMATRIX identity{};
    for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
    device->SetTransform(gfx::D3DTS_WORLD, &identity);
}

void setFixedView() {
    gfx::Device* device = gfx::engineDevice;
    if (!device) return;
    // Row vectors: (1, 2, 3) becomes (1, -3, 6), the 4 being added to depth.
    const gfx::D3DMATRIX view{{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 4, 1}}};
    device->SetTransform(gfx::D3DTS_VIEW, &view);
}

}  // namespace render
