// OpenGL backend: not written yet. Without it CreateDevice fails cleanly and only
// state-only devices exist.
#include "gfx/backend.h"

namespace gfx {

struct Backend {};
struct BackendTexture {};

BackendPtr createBackend(const D3DPRESENT_PARAMETERS&) { return nullptr; }
bool backendSupportsSamples(UINT, bool) { return false; }
void destroyBackend(Backend* backend) { delete backend; }
void backendDraw(Backend&, const DeviceState&, D3DPRIMITIVETYPE, UINT, const void*, UINT) {}
void backendClear(Backend&, const DeviceState&, DWORD, D3DCOLOR, float) {}
void backendPresent(Backend&) {}
void backendReadBackBuffer(Backend&, uint8_t*) {}
void backendCopyBackBufferToTexture(Backend&, Texture&) {}
BackendTexturePtr backendCreateTexture(Backend&, const Texture&) { return nullptr; }
void destroyBackendTexture(BackendTexture* texture) { delete texture; }
void backendUploadTexture(Backend&, BackendTexture&, const Texture&) {}

}  // namespace gfx
