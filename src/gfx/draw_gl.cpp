// DrawPrimitiveUP: the vertices go into one streaming buffer, written front to back and
// orphaned when full, so no draw waits for an earlier one; then the program for the
// current pipeline key, its changed uniforms, the raster states and the stage textures
// are brought up to date, each only as far as the device state changed.
#include <cstring>

#include "gfx/gl_backend.h"

namespace gfx {

namespace {

constexpr size_t kInitialStreamBytes = 8u << 20;
constexpr UINT kFullStride = 36;  // position, normal, colour, one coordinate pair
constexpr UINT kPositionStride = 12;

struct Primitive {
    GLenum mode;
    UINT vertices;
};

bool primitive(D3DPRIMITIVETYPE type, UINT count, Primitive& out) {
    switch (type) {
        case D3DPT_POINTLIST:
            out = {GL_POINTS, count};
            return true;
        case D3DPT_LINELIST:
            out = {GL_LINES, count * 2};
            return true;
        case D3DPT_LINESTRIP:
            out = {GL_LINE_STRIP, count + 1};
            return true;
        case D3DPT_TRIANGLELIST:
            out = {GL_TRIANGLES, count * 3};
            return true;
        case D3DPT_TRIANGLESTRIP:
            out = {GL_TRIANGLE_STRIP, count + 2};
            return true;
        case D3DPT_TRIANGLEFAN:
            out = {GL_TRIANGLE_FAN, count + 2};
            return true;
        default:
            return false;
    }
}

// Each triangle's vertices turned by one, (1, 2, 0): the same winding, with the first
// vertex last, where a GL shades flat from the last.
const void* turnTriangles(std::vector<uint8_t>& out, const void* vertices, UINT count,
                          UINT stride) {
    const size_t bytes = size_t(count) * stride;
    if (out.size() < bytes) out.assign(bytes, 0);
    const auto* in = static_cast<const uint8_t*>(vertices);
    for (size_t t = 0; t + 3 * stride <= bytes; t += 3 * stride) {
        std::memcpy(&out[t], in + t + stride, 2 * size_t(stride));
        std::memcpy(&out[t + 2 * stride], in + t, stride);
    }
    return out.data();
}

}  // namespace

bool createStreamBuffer(StreamBuffer& stream) {
    glGenBuffers(1, &stream.buffer);
    gpuCounts.objectsCreated += 3;  // the buffer and its two layouts
    glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
    stream.capacity = kInitialStreamBytes;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream.capacity), nullptr, GL_STREAM_DRAW);

    glGenVertexArrays(1, &stream.fullLayout);
    glBindVertexArray(stream.fullLayout);
    for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kFullStride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kFullStride, reinterpret_cast<void*>(12));
    // The colour's bytes are blue, green, red, alpha.
    glVertexAttribPointer(2, kColourAttributeSize, GL_UNSIGNED_BYTE, GL_TRUE, kFullStride,
                          reinterpret_cast<void*>(24));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, kFullStride, reinterpret_cast<void*>(28));

    glGenVertexArrays(1, &stream.positionLayout);
    glBindVertexArray(stream.positionLayout);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kPositionStride, reinterpret_cast<void*>(0));
    // What a position-only vertex lacks: no normal, white diffuse, no coordinates.
    glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib2f(3, 0.0f, 0.0f);
    glBindVertexArray(0);
    return glGetError() == GL_NO_ERROR;
}

void destroyStreamBuffer(StreamBuffer& stream) {
    const GLuint arrays[2] = {stream.fullLayout, stream.positionLayout};
    glDeleteVertexArrays(2, arrays);
    glDeleteBuffers(1, &stream.buffer);
    stream = StreamBuffer();
}

GLint streamVertices(StreamBuffer& stream, const void* vertices, size_t bytes, UINT stride) {
    // Every start is a whole number of both strides from the buffer's start.
    size_t start = (stream.offset + kFullStride - 1) / kFullStride * kFullStride;
    if (start + bytes > stream.capacity) {
        // Orphan: GL keeps the old storage for draws still in flight.
        if (stream.capacity < bytes) ++gpuCounts.objectsCreated;
        while (stream.capacity < bytes) stream.capacity *= 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream.capacity), nullptr, GL_STREAM_DRAW);
        start = 0;
    }
#ifdef __EMSCRIPTEN__
    // WebGL maps no buffers; it copies.
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(start), GLsizeiptr(bytes), vertices);
#else
    void* target = glMapBufferRange(
        GL_ARRAY_BUFFER, GLintptr(start), GLsizeiptr(bytes),
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (!target) return -1;
    std::memcpy(target, vertices, bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
#endif
    stream.offset = start + bytes;
    return GLint(start / stride);
}

void backendDraw(Backend& backend, const DeviceState& state, DWORD& dirty, D3DPRIMITIVETYPE type,
                 UINT primitiveCount, const void* vertices, UINT stride) {
    Primitive prim;
    // The layout follows the stride: the 36-byte vertex of the meshes, or bare positions
    // (the spline lines draw those without changing the vertex format).
    if (!primitive(type, primitiveCount, prim) ||
        (stride != kFullStride && stride != kPositionStride))
        return;
    makeCurrent(backend);
    const bool positionOnly = stride == kPositionStride;
    // The layout decides which material colours and coordinates the vertex has.
    if (positionOnly != backend.positionOnly) dirty |= kDirtyRenderStates;
    backend.positionOnly = positionOnly;
    if ((dirty & (kDirtyRenderStates | kDirtyStageStates | kDirtyTextures)) || !backend.program) {
        const PipelineKey key = makePipelineKey(state);
        if (!backend.program || std::memcmp(&key, &backend.key, sizeof key) != 0) {
            backend.key = key;
            backend.program = findProgram(backend.programs, key);
        }
    }
    updateConstants(backend.constants, state, dirty, positionOnly);
    dirty = 0;
    if (!backend.program) return;

    GlState& gl = backend.gl;
    useProgram(gl, backend.program->id);
    uploadConstants(*backend.program, backend.constants);
    applyRenderStates(gl, state);
    applyViewport(gl, state.viewport, backend.backBuffer.height);
    bindStageTextures(backend, state, backend.key);
    bindVertexArray(gl, positionOnly ? backend.stream.positionLayout : backend.stream.fullLayout);
    // The meshes draw triangle lists; only those are turned.
    if (backend.flatFromLastVertex && backend.key.flat && type == D3DPT_TRIANGLELIST)
        vertices = turnTriangles(backend.turnedVertices, vertices, prim.vertices, stride);
    const GLint first =
        streamVertices(backend.stream, vertices, size_t(prim.vertices) * stride, stride);
    if (first < 0) return;
    glDrawArrays(prim.mode, first, GLsizei(prim.vertices));
}

}  // namespace gfx
