// Internals of the OpenGL backend, shared by its files (context, back buffer, textures,
// fixed-function programs, draw). Nothing outside gfx/ includes this.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/backend.h"
#include "gfx/gl_api.h"

namespace gfx {

constexpr int kStageCount = 3;  // texture stages the pipeline runs
constexpr int kMaxLights = 8;

// ---- context: headless (EGL, no surface) or on an SDL window.
struct GlContext {
    void* eglDisplay = nullptr;
    void* eglContext = nullptr;
    void* window = nullptr;  // SDL_Window*; null when headless
    void* sdlContext = nullptr;
    int webglContext = 0;  // the canvas's WebGL 2 context, in a browser
};
bool createHeadlessContext(GlContext& context);
void destroyHeadlessContext(GlContext& context);
void makeHeadlessCurrent(const GlContext& context);
// Runs query in a short-lived headless context, leaving the caller's current context as it was.
int queryInHeadlessContext(int (*query)());
// waitForRetrace: presents wait for the vertical retrace (adaptively where offered).
bool createWindowContext(GlContext& context, void* window, bool waitForRetrace);
void destroyWindowContext(GlContext& context);
void makeWindowCurrent(const GlContext& context);
void swapWindow(const GlContext& context);
void windowDrawableSize(const GlContext& context, int* width, int* height);
// queryInHeadlessContext with any current window context set aside meanwhile.
int queryOutsideWindowContext(int (*query)());
// Flat-shaded primitives take their colours from the first vertex, as Direct3D does.
// False where the GL cannot (WebGL 2 without its provoking-vertex extension): there the
// last vertex gives them.
bool useFirstVertexForFlatShading();

// ---- the fixed-function pipeline. One vertex shader serves every draw, driven by
// uniforms; the pixel stage is generated per key: the texture cascade, flat shading and
// the alpha test, the parts that would cost every pixel if they were decided at run time.
enum CoordSource : int {
    kCoordVertex,      // the vertex texture coordinates
    kCoordZero,        // a set the vertex does not carry
    kCoordNormal,      // camera-space normal
    kCoordPosition,    // camera-space position
    kCoordReflection,  // camera-space reflection vector
    kCoordSphereMap,
};

struct StageKey {
    uint8_t colorOp, colorArg1, colorArg2;
    uint8_t alphaOp, alphaArg1, alphaArg2;
    uint8_t writesTemp;
    uint8_t samples;  // the stage reads its texture
};

// All bytes, no padding, compared with memcmp.
struct PipelineKey {
    uint8_t flat, alphaFunc, stageCount;
    StageKey stages[kStageCount];
};
PipelineKey makePipelineKey(const DeviceState& state);

constexpr int kShaderTextSize = 16 * 1024;
struct ShaderText {
    char text[kShaderTextSize];
    int length = 0;
    bool overflow = false;
    void add(const char* s);
    void addf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
extern const char* const kShaderPrologue;  // goes before either stage's text
extern const char* const kVertexShader;
void writeFragmentShader(const PipelineKey& key, ShaderText& out);

// ---- uniform values, grouped by what changes them; a group's version grows when it changes.
enum ConstantGroup {
    kTransformGroup,
    kLightGroup,
    kMaterialGroup,
    kFogGroup,
    kStageGroup,
    kGroupCount
};

struct Constants {
    struct {
        float worldView[16];
        float worldViewProjection[16];  // includes the move to GL's clip conventions
        float normalMatrix[9];
    } transform;
    struct {
        // Enabled lights in index order: camera-space position with w 1 (point), or the
        // unit vector towards the light with w 0 (directional); range and attenuation 0..2.
        int count;  // 0 when lighting is off
        float position[kMaxLights][4];
        float diffuse[kMaxLights][3];
        float specular[kMaxLights][3];
        float ambient[kMaxLights][3];
        float range[kMaxLights][4];
    } lights;
    struct {
        float diffuse[4], ambient[4], specular[4], emissive[4];
        float power;
        float globalAmbient[3];
        float flags[4];       // lighting, normalize normals, local viewer, specular (1 or 0)
        float fromVertex[4];  // diffuse, ambient, specular, emissive from the vertex colour
    } material;
    struct {
        float params[3];  // factor = clamp(x - distance y); z 1: distance to the eye, else |z|
        float colour[3];
    } fog;
    struct {
        int coordSource[kStageCount];
        float textureMatrix[kStageCount][16];  // identity when the stage transforms nothing
        float coordMask[kStageCount][4];       // components kept after the matrix
        float bumpMatrix[kStageCount][4];      // 00, 01, 10, 11
        float textureFactor[4];
        float alphaRef;
    } stages;
    uint32_t version[kGroupCount];
};
void updateConstants(Constants& constants, const DeviceState& state, DWORD dirty,
                     bool positionOnly);

enum UniformSlot {
    kUniformWorldView,
    kUniformWorldViewProjection,
    kUniformNormalMatrix,
    kUniformLightCount,
    kUniformLightPosition,
    kUniformLightDiffuse,
    kUniformLightSpecular,
    kUniformLightAmbient,
    kUniformLightRange,
    kUniformMaterialDiffuse,
    kUniformMaterialAmbient,
    kUniformMaterialSpecular,
    kUniformMaterialEmissive,
    kUniformMaterialPower,
    kUniformGlobalAmbient,
    kUniformLightingFlags,
    kUniformMaterialFromVertex,
    kUniformFogParams,
    kUniformFogColour,
    kUniformCoordSource,
    kUniformTextureMatrix,
    kUniformCoordMask,
    kUniformBumpMatrix,
    kUniformTextureFactor,
    kUniformAlphaRef,
    kUniformCount,
};

struct Program {
    PipelineKey key;
    GLuint id = 0;
    GLint uniforms[kUniformCount];
    uint32_t uploaded[kGroupCount];  // constant versions this program holds
    uint32_t lastUse = 0;
};

constexpr int kProgramCacheSize = 96;
struct ProgramCache {
    Program programs[kProgramCacheSize];
    ShaderText text;  // built once per new program, never during ordinary draws
    GLuint vertexShader = 0;
    int count = 0;
    uint32_t clock = 0;
};
// The program for key, compiled on first use; null when it does not compile.
Program* findProgram(ProgramCache& cache, const PipelineKey& key);
// Sends the groups the program has not seen yet; the program must be in use.
void uploadConstants(Program& program, const Constants& constants);
void destroyPrograms(ProgramCache& cache);

// ---- GL state, set only when it changes.
struct GlState {
    bool depthTest, depthMask, blend, cull, scissor, multisample;
    GLenum depthFunc, blendEquation, blendSource, blendDest, frontFace;
    bool colorMask[4];
    GLint viewport[4];
    float depthRange[2];
    GLuint program;
    GLuint vertexArray;
    GLuint textures[kStageCount];
};
void resetGlState(GlState& gl);
void applyRenderStates(GlState& gl, const DeviceState& state);
void applyViewport(GlState& gl, const D3DVIEWPORT9& viewport, int targetHeight);
void setScissorTest(GlState& gl, bool enable);
void setColorMask(GlState& gl, bool r, bool g, bool b, bool a);
void setDepthMask(GlState& gl, bool enable);
void useProgram(GlState& gl, GLuint program);
void bindVertexArray(GlState& gl, GLuint vertexArray);
void bindTexture(GlState& gl, int unit, GLuint texture);

// ---- the back buffer: always an offscreen framebuffer.
constexpr GLenum kBackBufferColourFormat = GL_RGBA8;
constexpr GLenum kBackBufferDepthFormat = GL_DEPTH24_STENCIL8;
struct BackBuffer {
    int width = 0, height = 0, samples = 0;
    GLuint fbo = 0, colour = 0, depth = 0;
    GLuint resolveFbo = 0, resolveColour = 0;      // single-sample copy when multisampled
    GLuint copyFbo = 0;                            // attaches a texture as a copy destination
    std::vector<uint8_t> rowSwap;                  // one row, for turning read-backs top-down
    GLuint readBuffers[kFrameReadsInFlight] = {};  // pixel buffers of queued frame reads
    int64_t readsStarted = 0, readsFinished = 0;
};
// Fails unless the buffers get exactly `samples` samples per pixel (0: not multisampled).
bool createBackBuffer(BackBuffer& buffer, int width, int height, int samples, bool depth);
void destroyBackBuffer(BackBuffer& buffer);
// Resolves multisampling if needed; returns the framebuffer holding the single-sample image.
GLuint resolveBackBuffer(BackBuffer& buffer);

// ---- textures and samplers.
struct BackendTexture {
    Backend* backend = nullptr;
    GLuint id = 0;
    int width = 0, height = 0, levels = 0;
    uint64_t uploadedHash = 0;  // of the pixels last uploaded or read back
    bool hashValid = false;
    bool gpuNewer = false;  // the GPU holds a copy from the back buffer the CPU has not seen
};
struct SamplerSet {
    GLuint ids[kStageCount];
    DWORD applied[kStageCount][kSamplerStateCount];
    bool valid[kStageCount];
};
void createSamplers(SamplerSet& samplers);
void destroySamplers(SamplerSet& samplers);
// Binds the textures and samplers of the stages that sample.
void bindStageTextures(Backend& backend, const DeviceState& state, const PipelineKey& key);

// ---- the streaming vertex buffer.
struct StreamBuffer {
    GLuint buffer = 0;
    GLuint fullLayout = 0;      // 36-byte vertex: position, normal, colour, one coordinate pair
    GLuint positionLayout = 0;  // 12-byte position
    size_t capacity = 0, offset = 0;
};
bool createStreamBuffer(StreamBuffer& stream);
void destroyStreamBuffer(StreamBuffer& stream);
// Copies the vertices in; returns the index of the first one at the given stride.
GLint streamVertices(StreamBuffer& stream, const void* vertices, size_t bytes, UINT stride);

struct Backend {
    GlContext context;
    BackBuffer backBuffer;
    StreamBuffer stream;
    ProgramCache programs;
    Constants constants;
    GlState gl;
    SamplerSet samplers;
    PipelineKey key;
    Program* program = nullptr;
    bool positionOnly = false;
    bool flatFromLastVertex = false;
    std::vector<uint8_t> turnedVertices;  // triangles turned for flatFromLastVertex
};
// The process-wide counts gpuWork() reports; each creating call adds to them.
extern GpuWork gpuCounts;

// Makes the backend's context current (cheap when it already is).
void makeCurrent(Backend& backend);

}  // namespace gfx
