#include "platform/gl_loader.h"

#include <cstdio>
#include <cstring>

namespace platform {

GlFunctions glFunctions;

namespace {

// The list's names one after the other, each ended by a zero byte.
constexpr char kGlNames[] =
#define RZ_GL_NAME(type, name) #name "\0"
    RZ_GL_FUNCTIONS(RZ_GL_NAME)
#undef RZ_GL_NAME
    ;

}  // namespace

bool loadGlFunctions(GlProcAddress procAddress) {
    // Filled aside: a context that fails leaves the table of the one in use whole.
    GlFunctions loaded;
    const char* name = kGlNames;
    for (void*& address : loaded.address) {
        address = procAddress(name);
        if (!address) {
            std::fprintf(stderr, "riziviz: the OpenGL library has no %s\n", name);
            return false;
        }
        name += std::strlen(name) + 1;
    }
    glFunctions = loaded;
    return true;
}

int glVersion() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES", 9) == 0) return 0;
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
