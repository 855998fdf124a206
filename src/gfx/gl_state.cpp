// The device's raster states (depth, blending, culling, colour writes, viewport) turned
// into GL state. GlState mirrors what GL holds, so only real changes reach GL; a draw
// can therefore apply everything every time at the cost of a few comparisons.
#include "gfx/gl_backend.h"

namespace gfx {

namespace {

void setCapability(bool& current, GLenum capability, bool enable) {
    if (current == enable) return;
    current = enable;
    if (enable)
        glEnable(capability);
    else
        glDisable(capability);
}

GLenum blendFactor(DWORD blend) {
    static const GLenum kFactors[] = {
        GL_ZERO,       // D3DBLEND_ZERO
        GL_ONE,        // ONE
        GL_SRC_COLOR,  // SRCCOLOR
        GL_ONE_MINUS_SRC_COLOR,
        GL_SRC_ALPHA,  // SRCALPHA
        GL_ONE_MINUS_SRC_ALPHA,
        GL_DST_ALPHA,  // DESTALPHA
        GL_ONE_MINUS_DST_ALPHA,
        GL_DST_COLOR,  // DESTCOLOR
        GL_ONE_MINUS_DST_COLOR,
    };
    return blend >= D3DBLEND_ZERO && blend <= D3DBLEND_INVDESTCOLOR ? kFactors[blend - 1] : GL_ONE;
}

GLenum blendEquation(DWORD op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT:
            return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT:
            return GL_FUNC_REVERSE_SUBTRACT;
        // GL's min and max ignore the factors, as the device's do.
        case D3DBLENDOP_MIN:
            return GL_MIN;
        case D3DBLENDOP_MAX:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

}  // namespace

#ifndef __EMSCRIPTEN__
bool useFirstVertexForFlatShading() {
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    return true;
}
#endif

void resetGlState(GlState& gl) {
    gl.depthTest = false;
    gl.depthMask = true;
    gl.blend = false;
    gl.cull = false;
    gl.scissor = false;
    gl.multisample = true;
    gl.depthFunc = GL_LESS;
    gl.blendEquation = GL_FUNC_ADD;
    gl.blendSource = GL_ONE;
    gl.blendDest = GL_ZERO;
    gl.frontFace = GL_CCW;
    for (bool& m : gl.colorMask) m = true;
    for (GLint& v : gl.viewport) v = -1;
    gl.depthRange[0] = gl.depthRange[1] = -1.0f;
    gl.program = 0;
    gl.vertexArray = 0;
    for (GLuint& t : gl.textures) t = 0;
}

void applyRenderStates(GlState& gl, const DeviceState& state) {
    const DWORD* rs = state.renderStates;
    // Without the depth test GL writes no depth either, as the device does.
    const bool depthTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    setCapability(gl.depthTest, GL_DEPTH_TEST, depthTest);
    if (depthTest) {
        const DWORD func = rs[D3DRS_ZFUNC];
        const GLenum glFunc =
            func >= D3DCMP_NEVER && func <= D3DCMP_ALWAYS ? GL_NEVER + (func - 1) : GL_LEQUAL;
        if (gl.depthFunc != glFunc) glDepthFunc(gl.depthFunc = glFunc);
        setDepthMask(gl, rs[D3DRS_ZWRITEENABLE] != 0);
    }

    const bool blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    setCapability(gl.blend, GL_BLEND, blend);
    if (blend) {
        const GLenum equation = blendEquation(rs[D3DRS_BLENDOP]);
        if (gl.blendEquation != equation) glBlendEquation(gl.blendEquation = equation);
        const GLenum source = blendFactor(rs[D3DRS_SRCBLEND]);
        const GLenum dest = blendFactor(rs[D3DRS_DESTBLEND]);
        if (gl.blendSource != source || gl.blendDest != dest)
            glBlendFunc(gl.blendSource = source, gl.blendDest = dest);
    }

    // GL's winding is seen in window space with y up, which is the picture as the viewer
    // sees it, so clockwise on screen is clockwise for GL; the back face is culled.
    const DWORD cull = rs[D3DRS_CULLMODE];
    const bool culling = cull == D3DCULL_CW || cull == D3DCULL_CCW;
    setCapability(gl.cull, GL_CULL_FACE, culling);
    if (culling) {
        const GLenum front = cull == D3DCULL_CW ? GL_CCW : GL_CW;
        if (gl.frontFace != front) glFrontFace(gl.frontFace = front);
    }

    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    setColorMask(gl, mask & 1, mask & 2, mask & 4, mask & 8);
#ifndef __EMSCRIPTEN__
    // WebGL always multisamples a multisampled target.
    setCapability(gl.multisample, GL_MULTISAMPLE, rs[D3DRS_MULTISAMPLEANTIALIAS] != 0);
#endif
}

void applyViewport(GlState& gl, const D3DVIEWPORT9& viewport, int targetHeight) {
    // GL counts rows from the bottom.
    const GLint box[4] = {GLint(viewport.X),
                          targetHeight - GLint(viewport.Y) - GLint(viewport.Height),
                          GLint(viewport.Width), GLint(viewport.Height)};
    if (box[0] != gl.viewport[0] || box[1] != gl.viewport[1] || box[2] != gl.viewport[2] ||
        box[3] != gl.viewport[3]) {
        for (int i = 0; i < 4; ++i) gl.viewport[i] = box[i];
        glViewport(box[0], box[1], box[2], box[3]);
    }
    if (gl.depthRange[0] != viewport.MinZ || gl.depthRange[1] != viewport.MaxZ) {
        gl.depthRange[0] = viewport.MinZ;
        gl.depthRange[1] = viewport.MaxZ;
        depthRange(viewport.MinZ, viewport.MaxZ);
    }
}

void setScissorTest(GlState& gl, bool enable) {
    setCapability(gl.scissor, GL_SCISSOR_TEST, enable);
}

void setColorMask(GlState& gl, bool r, bool g, bool b, bool a) {
    if (gl.colorMask[0] == r && gl.colorMask[1] == g && gl.colorMask[2] == b &&
        gl.colorMask[3] == a)
        return;
    gl.colorMask[0] = r;
    gl.colorMask[1] = g;
    gl.colorMask[2] = b;
    gl.colorMask[3] = a;
    glColorMask(r, g, b, a);
}

void setDepthMask(GlState& gl, bool enable) {
    if (gl.depthMask != enable) glDepthMask(gl.depthMask = enable);
}

void useProgram(GlState& gl, GLuint program) {
    if (gl.program != program) glUseProgram(gl.program = program);
}

void bindVertexArray(GlState& gl, GLuint vertexArray) {
    if (gl.vertexArray != vertexArray) glBindVertexArray(gl.vertexArray = vertexArray);
}

void bindTexture(GlState& gl, int unit, GLuint texture) {
    if (gl.textures[unit] == texture) return;
    gl.textures[unit] = texture;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

}  // namespace gfx
