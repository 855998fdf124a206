// The Direct3D 9 subset the engine draws with, on our own terms: same call names,
// same enum values, row-major matrices with row vectors. A device either drives
// OpenGL (headless through EGL, or an SDL window) or, created state-only, keeps
// every state and every texture on the CPU and draws nothing, so that texture
// building and mesh building run without a GPU.
//
// Every D3D-visible state lives in plain tables that tests may read back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/d3d_types.h"

namespace gfx {

class Device;
struct Backend;
struct BackendTexture;
struct BackendDeleter {
    void operator()(Backend* backend) const;
};
struct BackendTextureDeleter {
    void operator()(BackendTexture* texture) const;
};
using BackendPtr = std::unique_ptr<Backend, BackendDeleter>;
using BackendTexturePtr = std::unique_ptr<BackendTexture, BackendTextureDeleter>;

// A surface: level 0 of a texture, or the device's back buffer.
class Surface {
  public:
    // Back buffer: reads the frame just drawn, top screen row first, bytes B, G, R, A.
    // Texture level 0: the texture's CPU copy.
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();

    Device* device = nullptr;
    class Texture* texture = nullptr;  // null: the back buffer
    std::vector<uint8_t> readBack;     // back-buffer lock storage
};

// A square 32-bit texture (A8R8G8B8: bytes blue, green, red, alpha). Level 0 is
// mirrored on the CPU; unlocking a write lock of level 0 uploads it when its pixels
// changed and rebuilds the whole mip chain. Read-only locks upload nothing.
class Texture {
  public:
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);
    HRESULT GetSurfaceLevel(UINT level, Surface** surface);

    UINT width() const { return width_; }
    UINT height() const { return height_; }
    UINT levels() const { return levels_; }
    bool isRenderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
    const uint8_t* pixels() const { return pixels_.data(); }
    BackendTexture* backend() const { return backend_.get(); }

    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DPOOL pool);
    ~Texture();

  private:
    [[maybe_unused]] Device* device_;
    UINT width_, height_, levels_;
    DWORD usage_;
    [[maybe_unused]] D3DPOOL pool_;
    std::vector<uint8_t> pixels_;
    Surface surface_;
    bool locked_ = false;
    bool lockedForWriting_ = false;
    BackendTexturePtr backend_;
    friend class Device;
};

struct DeviceState {
    DWORD renderStates[kRenderStateCount];
    DWORD textureStageStates[kTextureStageCount][kTextureStageStateCount];
    DWORD samplerStates[kSamplerCount][kSamplerStateCount];
    D3DMATRIX world, view, projection;
    D3DMATRIX textureTransforms[kTextureStageCount];
    static constexpr UINT kLightCount = 8;
    D3DLIGHT9 lights[kLightCount];
    bool lightSet[kLightCount];
    bool lightEnabled[kLightCount];
    D3DMATERIAL9 material;
    Texture* textures[kTextureStageCount];
    DWORD fvf;
    D3DVIEWPORT9 viewport;
};

// What changed since the backend last drew, so that it redoes only that work.
enum DirtyBits : DWORD {
    kDirtyRenderStates = 1u << 0,
    kDirtyStageStates = 1u << 1,
    kDirtySamplers = 1u << 2,
    kDirtyTransforms = 1u << 3,
    kDirtyTextureTransforms = 1u << 4,
    kDirtyLights = 1u << 5,
    kDirtyMaterial = 1u << 6,
    kDirtyTextures = 1u << 7,
    kDirtyViewport = 1u << 8,
    kDirtyAll = 0x1FF,
};

constexpr UINT kFrameReadsInFlight = 3;

class Device {
  public:
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light);
    HRESULT LightEnable(DWORD index, int32_t enable);
    HRESULT SetMaterial(const D3DMATERIAL9* material);
    HRESULT SetTexture(DWORD stage, Texture* texture);
    HRESULT SetFVF(DWORD fvf);
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport) const;

    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                            UINT stride);
    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z,
                  DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Present(const RECT* source, const RECT* dest, void* window, const void* dirty);

    // levels 0 = full chain; only A8R8G8B8 square textures are supported.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, Texture** texture, void* sharedHandle);
    HRESULT GetRenderTarget(DWORD index, Surface** surface);
    HRESULT StretchRect(Surface* source, const RECT* sourceRect, Surface* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter);
    void Release();

    const DeviceState& state() const { return state_; }
    const D3DPRESENT_PARAMETERS& presentParameters() const { return params_; }
    bool hasBackend() const { return backend_ != nullptr; }
    Backend* backend() const { return backend_.get(); }
    // Draw calls and primitives since creation (for benchmarks).
    uint64_t drawCalls = 0;
    uint64_t primitivesDrawn = 0;
    // Reads of drawn frames for export that need not wait for the GPU: startFrameRead
    // queues a copy of the back buffer, finishFrameRead hands out the oldest queued
    // one, bottom row first, bytes B, G, R, A (width * height * 4). At most
    // kFrameReadsInFlight are queued. A device without a GPU reads zeros.
    HRESULT startFrameRead();
    HRESULT finishFrameRead(uint8_t* out);
    UINT queuedFrameReads() const { return frameReadsQueued_; }

    // While set, draws, clears, copies and presents leave the GPU alone; states and
    // textures are kept as usual. For replaying frames whose pictures nothing reads.
    bool skipGpuDrawing = false;

    Device(const D3DPRESENT_PARAMETERS& params, BackendPtr backend);
    ~Device();

  private:
    void resetState();
    D3DPRESENT_PARAMETERS params_;
    DeviceState state_;
    DWORD dirty_ = kDirtyAll;
    BackendPtr backend_;
    std::vector<std::unique_ptr<Texture>> ownedTextures_;
    Surface backBuffer_;
    UINT frameReadsQueued_ = 0;
    friend class Texture;
    friend class Surface;
};

// The Direct3D object: asks about and creates devices.
class Direct3D9 {
  public:
    // D3D_OK when the device can render with that many samples.
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format,
                                       int32_t windowed, D3DMULTISAMPLE_TYPE samples,
                                       DWORD* qualityLevels);
    // hDeviceWindow in the parameters: an SDL_Window* drives that window; null is headless.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, void* focusWindow, DWORD flags,
                         D3DPRESENT_PARAMETERS* params, Device** device);
    void Release();
};

Direct3D9* Direct3DCreate9(UINT sdkVersion);

// What the GPU backends of this process have made so far: programs compiled and GL
// objects or storage created (textures, buffers and their growth, framebuffers,
// renderbuffers, samplers). A frame that adds to either waits for the driver.
struct GpuWork {
    uint64_t programsCompiled;
    uint64_t objectsCreated;
};
GpuWork gpuWork();

// A device with no GPU behind it: states and CPU textures only, draws are ignored.
std::unique_ptr<Device> createStateOnlyDevice(UINT width = 800, UINT height = 600);

}  // namespace gfx
