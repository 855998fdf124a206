/*
 * Implements the Direct3D 9 style device, surfaces and textures on top of the GPU backend. The
 * setters record values in `state_` and mark a group dirty only when a value changes; a draw hands
 * both the state and the dirty bits to the backend. Textures keep level 0 in CPU memory and
 * exchange it with the GPU around locks. A device may have no backend, in which case state calls
 * work as usual, drawing does nothing and frame reads give zeros.
 */
#include "gfx/device.h"

#include <cstring>

#include "gfx/backend.h"

namespace gfx {

namespace {

D3DMATRIX identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Stores value and reports whether it differs from what was there.
template <typename T>
bool store(T& slot, const T& value) {
    // Compares bytes, not values: 0.0 and -0.0 count as different, while a NaN with the same bits
    // counts as equal. A false difference costs only a needless update.
    if (std::memcmp(&slot, &value, sizeof(T)) == 0) return false;
    slot = value;
    return true;
}

// Halves the longer edge down to 1, counting the full-size level too: 256x64 gives 9 levels and
// 800x600 gives 10.
UINT fullChainLevels(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT edge = width > height ? width : height; edge > 1; edge >>= 1) ++levels;
    return levels;
}

}  // namespace

// Goes through destroyBackend because the GL objects and the context have to be released before
// the memory, which a plain delete would not do.
void BackendDeleter::operator()(Backend* backend) const {
    destroyBackend(backend);
}
void BackendTextureDeleter::operator()(BackendTexture* texture) const {
    destroyBackendTexture(texture);
}

// Takes over the backend, which may be null. resetState reads `params_`, so it can run only once
// that member is set.
Device::Device(const D3DPRESENT_PARAMETERS& params, BackendPtr backend)
    : params_(params), backend_(std::move(backend)) {
    // The surface points back to this object, so a Device must stay at one address.
    backBuffer_.device = this;
    resetState();
}

// Textures go before the backend that holds their GPU side.
Device::~Device() {
    ownedTextures_.clear();
}

// There is no reference count: the first call destroys the device, its textures and its backend. A
// device held by a unique_ptr, as from createStateOnlyDevice, must not be released this way as
// well.
void Device::Release() {
    delete this;
}

// The states of a freshly created device.
void Device::resetState() {
    // Zero is the starting value of everything not set below: no textures bound, no lights set or
    // enabled, FVF 0. Clearing the padding too keeps the byte comparison in store() predictable.
    std::memset(&state_, 0, sizeof state_);
    DWORD* rs = state_.renderStates;
    // Depth testing starts enabled only if the device was created with a depth buffer.
    rs[D3DRS_ZENABLE] = params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Render states are DWORD slots, so float states hold the bit pattern, 0x3F800000 for 1.0.
    rs[D3DRS_FOGEND] = floatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = floatBits(1.0f);
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    for (UINT s = 0; s < kTextureStageCount; ++s) {
        DWORD* ts = state_.textureStageStates[s];
        // Only stage 0 is active at first. A disabled colour operation ends the chain of stages,
        // so the later ones need an explicit operation before they contribute.
        ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number.
        ts[D3DTSS_TEXCOORDINDEX] = s;
        DWORD* ss = state_.samplerStates[s];
        ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
        state_.textureTransforms[s] = identity();
    }
    state_.world = state_.view = state_.projection = identity();
    state_.viewport = {0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
    // The backend has seen none of these values, so the first draw must take in every group.
    dirty_ = kDirtyAll;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    if (store(state_.renderStates[state], value)) dirty_ |= kDirtyRenderStates;
    return D3D_OK;
}

// Answers from the recorded state without asking the GPU, so it also works on a device with no
// backend.
HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const {
    if (state >= kRenderStateCount || !value) return D3DERR_INVALIDCALL;
    *value = state_.renderStates[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= kTextureStageCount || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    if (store(state_.textureStageStates[stage][type], value)) dirty_ |= kDirtyStageStates;
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    // The displacement-map sampler is accepted and has no effect on drawing.
    if (sampler == D3DDMAPSAMPLER) return D3D_OK;
    // Comes after the displacement-map test so that sampler needs no slot in the table.
    if (sampler >= kSamplerCount || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    if (store(state_.samplerStates[sampler][type], value)) dirty_ |= kDirtySamplers;
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD) {
        if (store(state_.world, *matrix)) dirty_ |= kDirtyTransforms;
    } else if (state == D3DTS_VIEW) {
        // Lights are kept in camera space, so they follow the view.
        if (store(state_.view, *matrix)) dirty_ |= kDirtyTransforms | kDirtyLights;
    } else if (state == D3DTS_PROJECTION) {
        if (store(state_.projection, *matrix)) dirty_ |= kDirtyTransforms;
    } else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
        // The texture transform numbers are consecutive, so the difference is the stage:
        // D3DTS_TEXTURE2 goes to entry 2.
        if (store(state_.textureTransforms[state - D3DTS_TEXTURE0], *matrix))
            dirty_ |= kDirtyTextureTransforms;
    } else {
        // Further world matrices, as used for vertex blending, are refused and change nothing.
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Must accept the same states as SetTransform. On failure the caller's matrix is left as it was.
HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const {
    if (!matrix) return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD)
        *matrix = state_.world;
    else if (state == D3DTS_VIEW)
        *matrix = state_.view;
    else if (state == D3DTS_PROJECTION)
        *matrix = state_.projection;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        *matrix = state_.textureTransforms[state - D3DTS_TEXTURE0];
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
    if (index >= DeviceState::kLightCount || !light) return D3DERR_INVALIDCALL;
    if (store(state_.lights[index], *light)) dirty_ |= kDirtyLights;
    // Set even when the values did not change. An all-zero light equals the cleared slot, so
    // store() reports no difference, yet LightEnable must not replace it with the default light.
    state_.lightSet[index] = true;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, int32_t enable) {
    if (index >= DeviceState::kLightCount) return D3DERR_INVALIDCALL;
    if (!state_.lightSet[index]) {
        // Enabling a light never set creates the default light.
        D3DLIGHT9 l{};
        // A white directional light shining along +z. It is created even when the call disables
        // the light, and a later SetLight overwrites it.
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        l.Direction = {0.0f, 0.0f, 1.0f};
        state_.lights[index] = l;
        state_.lightSet[index] = true;
        dirty_ |= kDirtyLights;
    }
    // Reduces the flag to a bool first, so enabling with 1 and then with 5 is no change.
    if (store(state_.lightEnabled[index], enable != 0)) dirty_ |= kDirtyLights;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    if (store(state_.material, *material)) dirty_ |= kDirtyMaterial;
    return D3D_OK;
}

// Keeps the bare pointer and takes no reference. Only a different pointer marks the group dirty;
// new pixels in the same texture reach the GPU through UnlockRect.
HRESULT Device::SetTexture(DWORD stage, Texture* texture) {
    if (stage >= kTextureStageCount) return D3DERR_INVALIDCALL;
    if (store(state_.textures[stage], texture)) dirty_ |= kDirtyTextures;
    return D3D_OK;
}

// Sets no dirty bit; the format is part of the state handed to backendDraw on every draw.
HRESULT Device::SetFVF(DWORD fvf) {
    state_.fvf = fvf;
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    if (store(state_.viewport, *viewport)) dirty_ |= kDirtyViewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) const {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = state_.viewport;
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                UINT stride) {
    if (!vertices || primitiveCount == 0) return D3DERR_INVALIDCALL;
    // Counted before the backend test, so the figures are the same with GPU drawing skipped or
    // with no backend at all.
    ++drawCalls;
    primitivesDrawn += primitiveCount;
    // When the draw is skipped the dirty bits stay set and pile up, so the next real draw still
    // learns of every change made in between.
    if (backend_ && !skipGpuDrawing)
        backendDraw(*backend_, state_, dirty_, type, primitiveCount, vertices, stride);
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z,
                      DWORD) {
    // Without a rectangle array the count is passed as 0, so the backend is never told to read
    // rectangles from a null pointer.
    if (backend_ && !skipGpuDrawing)
        backendClear(*backend_, state_, rects ? count : 0, rects, flags, colour, z);
    return D3D_OK;
}

// Scene brackets have no work to do, because DrawPrimitiveUP passes each draw to the backend at
// once.
HRESULT Device::BeginScene() {
    return D3D_OK;
}
HRESULT Device::EndScene() {
    return D3D_OK;
}

// The rectangles, window override and dirty region are ignored; the backend gets no arguments
// beyond itself.
HRESULT Device::Present(const RECT*, const RECT*, void*, const void*) {
    if (backend_ && !skipGpuDrawing) backendPresent(*backend_);
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, Texture** texture, void*) {
    // One format only: the sizes and pitches in this code assume 4 bytes per pixel.
    if (!texture || width == 0 || height == 0 || format != D3DFMT_A8R8G8B8)
        return D3DERR_INVALIDCALL;
    const UINT full = fullChainLevels(width, height);
    // Zero asks for the full chain, and a larger request is cut to it: 10 levels for a 64x64
    // texture become 7.
    if (levels == 0 || levels > full) levels = full;
    // The device owns the texture and the caller gets a bare pointer, which ends with the device
    // at the latest. Holding it by unique_ptr keeps its address fixed as the list grows, which
    // matters because the texture's surface points back to it.
    ownedTextures_.push_back(std::make_unique<Texture>(this, width, height, levels, usage, pool));
    *texture = ownedTextures_.back().get();
    return D3D_OK;
}

// Hands out the device's own surface without adding a reference, so the caller has nothing to
// free.
HRESULT Device::GetRenderTarget(DWORD index, Surface** surface) {
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    *surface = &backBuffer_;
    return D3D_OK;
}

// A surface with a null `texture` is the back buffer, which is how source and destination are told
// apart. The copy lands on the GPU only; the texture's CPU pixels catch up at its next LockRect.
HRESULT Device::StretchRect(Surface* source, const RECT* sourceRect, Surface* dest,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    // Only the copy the engine makes: the back buffer into a render-target texture.
    if (!source || !dest || source->texture || !dest->texture || !dest->texture->isRenderTarget())
        return D3DERR_INVALIDCALL;
    if (backend_ && !skipGpuDrawing)
        backendCopyBackBufferToTexture(*backend_, sourceRect, *dest->texture, destRect, filter);
    return D3D_OK;
}

HRESULT Device::startFrameRead() {
    // The backend has a fixed number of pixel buffers, so a further read is refused until
    // finishFrameRead has freed one. Reads are counted without a backend too, which keeps the
    // pairing rules the same.
    if (frameReadsQueued_ >= kFrameReadsInFlight) return D3DERR_INVALIDCALL;
    ++frameReadsQueued_;
    if (backend_) backendStartFrameRead(*backend_);
    return D3D_OK;
}

// Returns the oldest queued read: after two starts, the first finish delivers the first frame and
// leaves one queued. `out` must hold width * height * 4 bytes, 1,920,000 for 800x600. Rows come
// bottom first, unlike the top-first rows of Surface::LockRect.
HRESULT Device::finishFrameRead(uint8_t* out) {
    if (frameReadsQueued_ == 0 || !out) return D3DERR_INVALIDCALL;
    --frameReadsQueued_;
    if (backend_)
        backendFinishFrameRead(*backend_, out);
    else
        std::memset(out, 0, size_t(params_.BackBufferWidth) * params_.BackBufferHeight * 4);
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT*, DWORD) {
    if (!locked) return D3DERR_INVALIDCALL;
    // The caller's flags are not passed on, so a lock through a surface counts as a write and its
    // unlock uploads the pixels.
    if (texture) return texture->LockRect(0, locked, nullptr, 0);
    const D3DPRESENT_PARAMETERS& p = device->params_;
    // Sized once; a device without a GPU reads back zeros.
    const size_t bytes = size_t(p.BackBufferWidth) * p.BackBufferHeight * 4;
    if (readBack.size() != bytes) readBack.assign(bytes, 0);
    // Every lock reads the back buffer afresh into the same memory, so pixels from an earlier lock
    // are overwritten.
    if (device->backend_) backendReadBackBuffer(*device->backend_, readBack.data());
    locked->pBits = readBack.data();
    // Rows are packed without padding, so an 800-pixel row takes 3200 bytes.
    locked->Pitch = int32_t(p.BackBufferWidth * 4);
    return D3D_OK;
}

// For the back buffer nothing is written back: changes made to the locked pixels stay in the CPU
// copy.
HRESULT Surface::UnlockRect() {
    if (texture) return texture->UnlockRect(0);
    return D3D_OK;
}

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DPOOL pool)
    : device_(device),
      width_(width),
      height_(height),
      levels_(levels),
      usage_(usage),
      pool_(pool) {
    // Must precede the creation of the GPU texture, which reads these zeros as the initial content
    // of every level.
    pixels_.assign(size_t(width) * height * 4, 0);
    surface_.device = device;
    surface_.texture = this;
    if (device->backend_)
        backend_ = backendCreateTexture(*device->backend_, width, height, levels, pixels_.data());
}

// Releases the GPU side through BackendTextureDeleter, so the backend must still exist at that
// point.
Texture::~Texture() = default;

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT*, DWORD flags) {
    // Only level 0 is ever locked; it lives on the CPU.
    if (level != 0 || !locked) return D3DERR_INVALIDCALL;
    // A copy made by StretchRect may exist only on the GPU. Without this step the caller would
    // read old pixels, and an upload at unlock could put them back over the copy.
    if (backend_) backendSyncTextureToCpu(*backend_, pixels_.data());
    locked->pBits = pixels_.data();
    // The lock covers the whole level whatever rectangle is passed, so pBits is the first pixel of
    // the top-left corner.
    locked->Pitch = int32_t(width_ * 4);
    locked_ = true;
    // Remembered for UnlockRect, which skips the upload after a read-only lock.
    lockedForWriting_ = (flags & D3DLOCK_READONLY) == 0;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level != 0 || !locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    // The backend compares the pixels with what the GPU holds and rebuilds the smaller levels, so
    // those never need a lock of their own.
    if (lockedForWriting_ && backend_) backendUploadTexture(*backend_, pixels_.data());
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, Surface** surface) {
    if (level != 0 || !surface) return D3DERR_INVALIDCALL;
    *surface = &surface_;
    return D3D_OK;
}

// The sample count doubles as a bit number in the backend's mask: 4 samples tests bit 4, value 16.
// Refusing types above 16 first keeps that shift in range.
HRESULT Direct3D9::CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT format, int32_t,
                                              D3DMULTISAMPLE_TYPE samples, DWORD* quality) {
    // Written before any check, so the caller gets a value even when the call fails.
    if (quality) *quality = 1;
    if (format == D3DFMT_UNKNOWN || samples > D3DMULTISAMPLE_16_SAMPLES) return D3DERR_INVALIDCALL;
    if (samples == D3DMULTISAMPLE_NONE) return D3D_OK;
    // Only the back buffer's colour and depth formats can be multisampled; compressed
    // and other formats cannot.
    const bool colour = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
    if (!colour && format != D3DFMT_D16) return D3DERR_NOTAVAILABLE;
    // The non-maskable type leaves the count to the device, which may choose one.
    if (samples == D3DMULTISAMPLE_NONMASKABLE) return D3D_OK;
    // Exactly the counts the GL offers for that buffer, windowed or not: it would round
    // any other count up.
    return backendSampleCounts(!colour) & (1 << samples) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Once the arguments pass the null check, the output is cleared, so a failed backend leaves a null
// device and not an old pointer. On success the caller owns the device and ends it with Release.
HRESULT Direct3D9::CreateDevice(UINT, D3DDEVTYPE, void*, DWORD, D3DPRESENT_PARAMETERS* params,
                                Device** device) {
    if (!params || !device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    BackendPtr backend = createBackend(*params);
    if (!backend) return D3DERR_NOTAVAILABLE;
    *device = new Device(*params, std::move(backend));
    return D3D_OK;
}

// Devices are built without a pointer to this object, so it may be released before or after them.
void Direct3D9::Release() {
    delete this;
}

// Returns null when the caller was built against another SDK version, so the result has to be
// tested.
Direct3D9* Direct3DCreate9(UINT sdkVersion) {
    return sdkVersion == D3D_SDK_VERSION ? new Direct3D9 : nullptr;
}

// Builds a device with no backend: states, transforms and textures work in CPU memory, and no GL
// context is needed. The depth buffer flag is set so that depth testing starts enabled, as on a
// device created with one.
std::unique_ptr<Device> createStateOnlyDevice(UINT width, UINT height) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    p.Windowed = 1;
    p.EnableAutoDepthStencil = 1;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    return std::make_unique<Device>(p, BackendPtr());
}

}  // namespace gfx
