// The desktop GL functions the engine, the tools and the dialogs call, resolved by our
// own loader: one table of addresses, filled when a context is made. Calls read as
// plain GL (glBindBuffer(...)); each name is a typed call through its table entry.
#pragma once

#include <GL/glcorearb.h>

// Every GL function called anywhere, Dear ImGui's OpenGL backend included: its pointer
// type and its name. A call to one not listed does not compile. UI marks those only
// that backend and the authoring overlay call: loadGlUiFunctions resolves them, so a
// program without either carries none of their names.
#define RZ_GL_FUNCTIONS(X, UI)                                                   \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                   \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                     \
    UI(PFNGLBEGINQUERYPROC, glBeginQuery)                                        \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                         \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                               \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                             \
    X(PFNGLBINDSAMPLERPROC, glBindSampler)                                       \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                       \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                               \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                                   \
    UI(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate)                  \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                           \
    UI(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                          \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                               \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                         \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                   \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                 \
    X(PFNGLCLEARPROC, glClear)                                                   \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                         \
    X(PFNGLCLEARDEPTHPROC, glClearDepth)                                         \
    X(PFNGLCLEARSTENCILPROC, glClearStencil)                                     \
    X(PFNGLCOLORMASKPROC, glColorMask)                                           \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                   \
    UI(PFNGLCOPYTEXSUBIMAGE2DPROC, glCopyTexSubImage2D)                          \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                   \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                     \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                   \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                         \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                   \
    UI(PFNGLDELETEQUERIESPROC, glDeleteQueries)                                  \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                       \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                                 \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                     \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                         \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                           \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                           \
    X(PFNGLDEPTHRANGEPROC, glDepthRange)                                         \
    X(PFNGLDETACHSHADERPROC, glDetachShader)                                     \
    X(PFNGLDISABLEPROC, glDisable)                                               \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                         \
    UI(PFNGLDRAWELEMENTSPROC, glDrawElements)                                    \
    UI(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex)                \
    X(PFNGLENABLEPROC, glEnable)                                                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)               \
    UI(PFNGLENDQUERYPROC, glEndQuery)                                            \
    X(PFNGLFLUSHPROC, glFlush)                                                   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)               \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                     \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                           \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                               \
    UI(PFNGLGENQUERIESPROC, glGenQueries)                                        \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                             \
    X(PFNGLGENSAMPLERSPROC, glGenSamplers)                                       \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                       \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                               \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                 \
    UI(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation)                          \
    X(PFNGLGETERRORPROC, glGetError)                                             \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                       \
    X(PFNGLGETINTERNALFORMATIVPROC, glGetInternalformativ)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                           \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                     \
    UI(PFNGLGETQUERYOBJECTIVPROC, glGetQueryObjectiv)                            \
    UI(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)                      \
    X(PFNGLGETRENDERBUFFERPARAMETERIVPROC, glGetRenderbufferParameteriv)         \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                             \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                       \
    X(PFNGLGETSTRINGPROC, glGetString)                                           \
    X(PFNGLGETSTRINGIPROC, glGetStringi)                                         \
    X(PFNGLGETTEXIMAGEPROC, glGetTexImage)                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                         \
    UI(PFNGLISENABLEDPROC, glIsEnabled)                                          \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                       \
    X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)                                 \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                       \
    UI(PFNGLPOLYGONMODEPROC, glPolygonMode)                                      \
    X(PFNGLPROVOKINGVERTEXPROC, glProvokingVertex)                               \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                         \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                       \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
    X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf)                           \
    X(PFNGLSAMPLERPARAMETERFVPROC, glSamplerParameterfv)                         \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                           \
    X(PFNGLSCISSORPROC, glScissor)                                               \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                     \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                         \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                   \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                   \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                           \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                           \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv)                                         \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                         \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                         \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                             \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                                       \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                         \
    X(PFNGLVERTEXATTRIB2FPROC, glVertexAttrib2f)                                 \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f)                                 \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                 \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                       \
    X(PFNGLVIEWPORTPROC, glViewport)

namespace platform {

#define RZ_GL_INDEX(type, name) kGl_##name,
#define RZ_GL_SKIP(type, name)  // leaves one part out of a use of the list
// The engine's functions first, then the UI's (kGlUiBeforeFirst only steps back, so
// that the first of them takes the index kGlUiFirst).
enum GlFunction {
    RZ_GL_FUNCTIONS(RZ_GL_INDEX, RZ_GL_SKIP) kGlUiFirst,
    kGlUiBeforeFirst = kGlUiFirst - 1,
    RZ_GL_FUNCTIONS(RZ_GL_SKIP, RZ_GL_INDEX) kGlFunctionCount
};
#undef RZ_GL_INDEX

// The addresses, in the order of GlFunction.
struct GlFunctions {
    void* address[kGlFunctionCount];
};
extern GlFunctions glFunctions;

// What the context's library offers for finding a function by name.
using GlProcAddress = void* (*)(const char* name);
// Fills the table, all but the UI functions, for the context current now. False, after
// naming the missing function on stderr, when the GL lacks one: that context is not
// usable.
bool loadGlFunctions(GlProcAddress procAddress);
// The same for the UI functions, once the context's own are loaded.
bool loadGlUiFunctions(GlProcAddress procAddress);

// The current context's desktop OpenGL version as major * 10 + minor; 0 for OpenGL ES
// and for versions before 3.0, which cannot tell it this way.
int glVersion();
// Whether the current context lists the extension (a whole name, not a prefix).
bool hasGlExtension(const char* name);

template <typename Pointer, int index>
struct GlCall;
template <typename Result, typename... Parameters, int index>
struct GlCall<Result (*)(Parameters...), index> {
    static Result call(Parameters... parameters) {
        return reinterpret_cast<Result (*)(Parameters...)>(glFunctions.address[index])(
            parameters...);
    }
};

}  // namespace platform

#define RZ_GL_CALL(type, name) \
    inline constexpr auto name = &platform::GlCall<type, platform::kGl_##name>::call;
RZ_GL_FUNCTIONS(RZ_GL_CALL, RZ_GL_CALL)
#undef RZ_GL_CALL
