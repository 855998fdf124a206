// What the device asks of its GPU backend. Only gfx/ sees this header.
#pragma once

#include <memory>

#include "gfx/device.h"

namespace gfx {

// Creates the GL context (headless when params.hDeviceWindow is null, else on that
// SDL window) and the offscreen back buffer; null when that is not possible.
BackendPtr createBackend(const D3DPRESENT_PARAMETERS& params);
bool backendSupportsSamples(UINT samples, bool windowed);
void destroyBackend(Backend* backend);

void backendDraw(Backend& backend, const DeviceState& state, D3DPRIMITIVETYPE type,
                 UINT primitiveCount, const void* vertices, UINT stride);
void backendClear(Backend& backend, const DeviceState& state, DWORD flags, D3DCOLOR colour,
                  float z);
void backendPresent(Backend& backend);
// Reads the back buffer, top row first, as B, G, R, A bytes into out (width*height*4).
void backendReadBackBuffer(Backend& backend, uint8_t* out);
void backendCopyBackBufferToTexture(Backend& backend, Texture& texture);

BackendTexturePtr backendCreateTexture(Backend& backend, const Texture& texture);
void destroyBackendTexture(BackendTexture* texture);
// Uploads level 0 from the CPU copy and regenerates the smaller levels.
void backendUploadTexture(Backend& backend, BackendTexture& gpu, const Texture& texture);

}  // namespace gfx
