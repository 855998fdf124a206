#include "platform/gl_loader.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace platform {

GlFunctions glFunctions;

namespace {

// The names of one part of the list one after the other, each ended by a zero byte.
#define RZ_GL_NAME(type, name) #name "\0"
constexpr char kGlNames[] = RZ_GL_FUNCTIONS(RZ_GL_NAME, RZ_GL_SKIP);
constexpr char kGlUiNames[] = RZ_GL_FUNCTIONS(RZ_GL_SKIP, RZ_GL_NAME);
#undef RZ_GL_NAME

// Fills the table's entries [first, end) from `names`: all of them or none.
bool loadPart(GlProcAddress procAddress, const char* names, int first, int end) {
    // Filled aside: a context that fails leaves the table of the one in use whole.
    GlFunctions loaded = glFunctions;
    const char* name = names;
    for (int i = first; i < end; ++i) {
        loaded.address[i] = procAddress(name);
        if (!loaded.address[i]) {
            std::fprintf(stderr, "riziviz: the OpenGL library has no %s\n", name);
            return false;
        }
        name += std::strlen(name) + 1;
    }
    glFunctions = loaded;
    return true;
}

}  // namespace

bool loadGlFunctions(GlProcAddress procAddress) {
    return loadPart(procAddress, kGlNames, 0, kGlUiFirst);
}

bool loadGlUiFunctions(GlProcAddress procAddress) {
    return loadPart(procAddress, kGlUiNames, kGlUiFirst, kGlFunctionCount);
}

int glVersion() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::string_view(version).starts_with("OpenGL ES")) return 0;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major * 10 + minor;
}

bool hasGlExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (extension && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

}  // namespace platform
