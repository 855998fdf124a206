// GPU side of textures and the per-stage samplers. Level 0 lives on the CPU and goes up
// (with its whole mip chain rebuilt) when a write lock ends and the pixels really
// changed, so rewriting the same pixels costs nothing on the GPU.
#include <cstring>

#include "gfx/gl_backend.h"

namespace gfx {

namespace {

// Uploads and read-backs bind here, away from the units the stages use.
constexpr int kScratchUnit = kStageCount;

// Bypasses the GlState mirror and leaves the scratch unit active. That works because bindTexture
// selects its own unit before each bind, and the stage units keep their textures.
void bindScratch(GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Mixes eight bytes per step and the remainder one by one: a 3 x 1 texture of 12 bytes takes one
// word and then four single bytes. The length is part of the seed.
uint64_t hashPixels(const uint8_t* pixels, size_t bytes) {
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ bytes;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t word;
        // memcpy reads the word without requiring the pixels to be 8-byte aligned.
        std::memcpy(&word, pixels + i, 8);
        hash = (hash ^ word) * 0x100000001B3ull;
        // Multiplication carries only upwards, so the shift brings high bits back down to affect
        // the low ones.
        hash ^= hash >> 29;
    }
    for (; i < bytes; ++i) hash = (hash ^ pixels[i]) * 0x100000001B3ull;
    return hash;
}

// Bytes of level 0 alone, at four per pixel: 256 x 128 gives 131072. Widening before the product
// keeps it out of int range.
size_t levelBytes(const BackendTexture& texture) {
    return size_t(texture.width) * size_t(texture.height) * 4;
}

GLint addressMode(DWORD mode) {
    switch (mode) {
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER:
#ifdef __EMSCRIPTEN__
            // WebGL has no border colour: the edge texel stands in for it.
            return GL_CLAMP_TO_EDGE;
#else
            return GL_CLAMP_TO_BORDER;
#endif
        // Wrap, and any mode without a case above, repeats.
        default:
            return GL_REPEAT;
    }
}

void applySampler(GLuint sampler, const DWORD* ss) {
    // Anything above point filtering (linear, anisotropic) filters linearly.
    const bool magLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    const DWORD mip = ss[D3DSAMP_MIPFILTER];
    // GL packs two choices into the minifying filter: how to sample within a level and how to pick
    // between levels. Linear MINFILTER with point MIPFILTER gives GL_LINEAR_MIPMAP_NEAREST, which
    // filters linearly inside the single nearest level.
    GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip >= D3DTEXF_LINEAR)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    // The most detailed level allowed; without mipmapping only level 0 is read anyway.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD,
                        mip == D3DTEXF_NONE ? 0.0f : float(ss[D3DSAMP_MAXMIPLEVEL]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, addressMode(ss[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, addressMode(ss[D3DSAMP_ADDRESSV]));
#ifndef __EMSCRIPTEN__
    // WebGL has neither a level-of-detail bias on samplers nor border colours.
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bitsFloat(ss[D3DSAMP_MIPMAPLODBIAS]));
    // D3DCOLOR keeps alpha in the top byte, then red, green and blue, while GL wants RGBA floats:
    // 0x80FF0000 becomes 1, 0, 0 and about 0.5.
    const D3DCOLOR b = ss[D3DSAMP_BORDERCOLOR];
    const float border[4] = {float((b >> 16) & 0xFF) / 255.0f, float((b >> 8) & 0xFF) / 255.0f,
                             float(b & 0xFF) / 255.0f, float(b >> 24) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
#endif
}

}  // namespace

// Allocates every level and fills each from the same zeros buffer, which therefore has to cover
// level 0, the largest. The texture keeps a plain pointer to its backend, so the backend must
// outlive it.
BackendTexturePtr backendCreateTexture(Backend& backend, UINT width, UINT height, UINT levels,
                                       const uint8_t* zeros) {
    makeCurrent(backend);
    BackendTexturePtr gpu(new BackendTexture());
    gpu->backend = &backend;
    gpu->width = int(width);
    gpu->height = int(height);
    gpu->levels = int(levels);
    glGenTextures(1, &gpu->id);
    ++gpuCounts.objectsCreated;
    bindScratch(gpu->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int level = 0; level < gpu->levels; ++level) {
        // Each level halves the size but never drops below 1: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1, 1 x
        // 1.
        const GLsizei w = GLsizei(width >> level) > 0 ? GLsizei(width >> level) : 1;
        const GLsizei h = GLsizei(height >> level) > 0 ? GLsizei(height >> level) : 1;
        texImageBgra(level, w, h, zeros);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // A chain may stop before 1 x 1. Without this limit GL would treat such a texture as
    // incomplete under a mipmapping filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, gpu->levels - 1);
    return gpu;
}

void backendUploadTexture(BackendTexture& gpu, const uint8_t* pixels) {
    const uint64_t hash = hashPixels(pixels, levelBytes(gpu));
    // Equal hashes are not enough when gpuNewer is set: the GPU copy has then moved on from the
    // hashed pixels, so even unchanged CPU pixels must go up again.
    if (gpu.hashValid && hash == gpu.uploadedHash && !gpu.gpuNewer) return;
    makeCurrent(*gpu.backend);
    bindScratch(gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    texSubImageBgra(gpu.width, gpu.height, pixels);
    // Works on the texture bound to the active unit, so it relies on bindScratch above.
    if (gpu.levels > 1) glGenerateMipmap(GL_TEXTURE_2D);
    gpu.uploadedHash = hash;
    gpu.hashValid = true;
    gpu.gpuNewer = false;
}

void destroyBackendTexture(BackendTexture* texture) {
    if (!texture) return;
    Backend& backend = *texture->backend;
    makeCurrent(backend);
    // GL unbinds a deleted texture; the mirror must forget it too, as names are reused.
    for (GLuint& bound : backend.gl.textures)
        if (bound == texture->id) bound = 0;
    glDeleteTextures(1, &texture->id);
    delete texture;
}

// Brings level 0 back to the CPU if the GPU copy is the newer one; pixels must have room for
// levelBytes.
void backendSyncTextureToCpu(BackendTexture& gpu, uint8_t* pixels) {
    if (!gpu.gpuNewer) return;
    makeCurrent(*gpu.backend);
#ifdef __EMSCRIPTEN__
    // WebGL reads textures only through a framebuffer.
    BackBuffer& buffer = gpu.backend->backBuffer;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.copyFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.id, 0);
    readPixelsBgra(gpu.width, gpu.height, pixels);
    // Detaches the texture so that copyFbo does not hold on to it, then binds the back buffer
    // again for both reading and drawing.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.fbo);
#else
    bindScratch(gpu.id);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
#endif
    gpu.gpuNewer = false;
    // Both copies now agree, so hashing what was read lets a following upload of unchanged pixels
    // be skipped.
    gpu.uploadedHash = hashPixels(pixels, levelBytes(gpu));
    gpu.hashValid = true;
}

void createSamplers(SamplerSet& samplers) {
    glGenSamplers(kStageCount, samplers.ids);
    gpuCounts.objectsCreated += kStageCount;
    for (int s = 0; s < kStageCount; ++s) {
        // A bound sampler object overrides the texture's own filter and wrap settings. Each stays
        // on its unit, so later changes only touch its parameters.
        glBindSampler(GLuint(s), samplers.ids[s]);
        samplers.valid[s] = false;
    }
}

void destroySamplers(SamplerSet& samplers) {
    glDeleteSamplers(kStageCount, samplers.ids);
}

// Binds textures and samplers for the stages whose shader code samples. The key should be the one
// the program was built from, so that both agree on which units are read.
void bindStageTextures(Backend& backend, const DeviceState& state, const PipelineKey& key) {
    SamplerSet& samplers = backend.samplers;
    for (int s = 0; s < key.stageCount; ++s) {
        if (!key.stages[s].samples) continue;
        const Texture* texture = state.textures[s];
        BackendTexture* gpu = texture ? texture->backend() : nullptr;
        if (!gpu) continue;
        bindTexture(backend.gl, s, gpu->id);
        const DWORD* ss = state.samplerStates[s];
        // applied holds nothing meaningful until valid is set, so that is tested first. After
        // that, a change in any sampler state reapplies the whole set.
        if (!samplers.valid[s] ||
            std::memcmp(samplers.applied[s], ss, sizeof samplers.applied[s])) {
            applySampler(samplers.ids[s], ss);
            std::memcpy(samplers.applied[s], ss, sizeof samplers.applied[s]);
            samplers.valid[s] = true;
        }
    }
}

}  // namespace gfx
