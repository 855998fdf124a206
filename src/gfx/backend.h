// What the device asks of its GPU backend. Only gfx/ sees this header.
#pragma once

#include <memory>

#include "gfx/device.h"

namespace gfx {

// Creates the GL context (headless when params.hDeviceWindow is null, else on that
// SDL window) and the offscreen back buffer; null when that is not possible.
BackendPtr createBackend(const D3DPRESENT_PARAMETERS& params);
void destroyBackend(Backend* backend);
// Bit n set: back buffers (depth: their depth-stencil buffers) can have exactly n
// samples per pixel, 2..16; 0 when no GL context can be made.
int backendSampleCounts(bool depth);

// Draws with the device state; clears the dirty bits it has taken into account.
void backendDraw(Backend& backend, const DeviceState& state, DWORD& dirty, D3DPRIMITIVETYPE type,
                 UINT primitiveCount, const void* vertices, UINT stride);
void backendClear(Backend& backend, const DeviceState& state, DWORD rectCount, const RECT* rects,
                  DWORD flags, D3DCOLOR colour, float z);
void backendPresent(Backend& backend);
// Reads the back buffer, top row first, as B, G, R, A bytes into out (width*height*4).
void backendReadBackBuffer(Backend& backend, uint8_t* out);
// Queues a read of the back buffer into one of kFrameReadsInFlight pixel buffers.
void backendStartFrameRead(Backend& backend);
// Copies the oldest queued read into out (width*height*4), bottom row first.
void backendFinishFrameRead(Backend& backend, uint8_t* out);
// Copies a rectangle of the back buffer (null: all of it) into level 0 of a render-target
// texture (null: all of it), scaling as needed.
void backendCopyBackBufferToTexture(Backend& backend, const RECT* sourceRect, Texture& texture,
                                    const RECT* destRect, D3DTEXTUREFILTERTYPE filter);

// Every level starts as zeros, read from zeros (at least width * height * 4 bytes).
BackendTexturePtr backendCreateTexture(Backend& backend, UINT width, UINT height, UINT levels,
                                       const uint8_t* zeros);
// Uploads level 0 when it differs from what the GPU holds, and rebuilds the smaller levels.
void backendUploadTexture(BackendTexture& gpu, const uint8_t* pixels);
void destroyBackendTexture(BackendTexture* texture);
// Before the CPU reads level 0: brings content that exists only on the GPU (a copy
// from the back buffer) into pixels.
void backendSyncTextureToCpu(BackendTexture& gpu, uint8_t* pixels);

}  // namespace gfx
