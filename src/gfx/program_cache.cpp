// Compiled fixed-function programs, one per pipeline key, kept in a fixed table; the
// least recently used one makes room when it is full. All share one vertex shader.
#include <cstdio>
#include <cstring>

#include "gfx/gl_backend.h"

namespace gfx {

namespace {

// locate() stores the location of name u in uniforms[u], so the order here must match the kUniform
// constants that uploadConstants indexes with. A uniform the linker dropped, such as alphaRef
// without an alpha test, gets location -1, which glUniform calls ignore.
const char* const kUniformNames[kUniformCount] = {
    "worldView",          "worldViewProjection", "normalMatrix",    "lightCount",
    "lightPosition",      "lightDiffuse",        "lightSpecular",   "lightAmbient",
    "lightRange",         "materialDiffuse",     "materialAmbient", "materialSpecular",
    "materialEmissive",   "materialPower",       "globalAmbient",   "lightingFlags",
    "materialFromVertex", "fogParams",           "fogColour",       "coordSource",
    "textureMatrix",      "coordMask",           "bumpMatrix",      "textureFactor",
    "alphaRef",
};

// The generated source is ours, so a failure is a fault in this file's callers: say so
// on stderr once per program rather than draw nothing silently.
GLuint compile(GLenum type, const char* text) {
    GLuint shader = glCreateShader(type);
    // GL joins the two strings in order, and the prologue has to come first because #version must
    // precede all other GLSL.
    const char* parts[2] = {kShaderPrologue, text};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "gfx: shader does not compile: %s\n%s\n", log, text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds a program for the key and returns 0 on failure, with whatever it made for this key
// already deleted. The vertex shader is compiled on first need and stays in the cache for later
// programs.
GLuint link(ProgramCache& cache, const PipelineKey& key) {
    if (!cache.vertexShader) cache.vertexShader = compile(GL_VERTEX_SHADER, kVertexShader);
    ShaderText& text = cache.text;
    // The text buffer is shared by all builds and the writers append to it, so both its length and
    // its overflow flag start afresh.
    text.length = 0;
    text.overflow = false;
    writeFragmentShader(key, text);
    // Text that overflowed is cut short, so it is not compiled at all.
    GLuint fragment = text.overflow ? 0 : compile(GL_FRAGMENT_SHADER, text.text);
    if (!cache.vertexShader || !fragment) {
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, cache.vertexShader);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Only the vertex shader is detached, as it lives on in the cache. The fragment shader is
    // still attached, so deleting it merely flags it and GL frees it together with the program.
    glDetachShader(program, cache.vertexShader);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "gfx: program does not link: %s\n", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void locate(Program& program) {
    for (int u = 0; u < kUniformCount; ++u)
        program.uniforms[u] = glGetUniformLocation(program.id, kUniformNames[u]);
    // Stage s samples texture unit s.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    // glUniform1i writes to the program in use, so this one has to be current while its samplers
    // are set.
    glUseProgram(program.id);
    const char* const samplers[kStageCount] = {"texture0", "texture1", "texture2"};
    for (int s = 0; s < kStageCount; ++s)
        glUniform1i(glGetUniformLocation(program.id, samplers[s]), s);
    glUseProgram(GLuint(previous));
    // The slot may still carry the versions of an evicted program. After clearing, every group
    // whose version is not 0 goes up at the next uploadConstants.
    std::memset(program.uploaded, 0, sizeof program.uploaded);
}

}  // namespace

// Looks the key up and builds its program on a miss; null means the build failed. The comparison
// is bytewise, padding included, which is why makePipelineKey zeroes the whole key first. The
// result points into the table, so a later call that evicts may put another program behind the
// same pointer.
Program* findProgram(ProgramCache& cache, const PipelineKey& key) {
    ++cache.clock;
    for (int i = 0; i < cache.count; ++i) {
        Program& p = cache.programs[i];
        if (std::memcmp(&p.key, &key, sizeof key) == 0) {
            p.lastUse = cache.clock;
            return &p;
        }
    }
    // Linking comes before a slot is chosen, so a failed build evicts nothing and leaves the count
    // alone.
    GLuint id = link(cache, key);
    if (!id) return nullptr;
    ++gpuCounts.programsCompiled;
    Program* slot = nullptr;
    if (cache.count < kProgramCacheSize) {
        slot = &cache.programs[cache.count++];
    } else {
        // The smallest lastUse is the oldest: with 7, 3 and 9 in a table of three, the second
        // program goes.
        slot = &cache.programs[0];
        for (int i = 1; i < cache.count; ++i)
            if (cache.programs[i].lastUse < slot->lastUse) slot = &cache.programs[i];
        glDeleteProgram(slot->id);
    }
    slot->key = key;
    slot->id = id;
    slot->lastUse = cache.clock;
    locate(*slot);
    return slot;
}

// Sends the groups whose version differs from the one this program last received. GL keeps uniform
// values per program, so each has its own record: if material is at version 5 and this program has
// 4, the material uniforms go up once, then not again until the version moves. The program must
// already be in use.
void uploadConstants(Program& program, const Constants& constants) {
    const GLint* u = program.uniforms;
    const uint32_t* version = constants.version;
    if (program.uploaded[kTransformGroup] != version[kTransformGroup]) {
        const auto& t = constants.transform;
        // With GL_FALSE the row-major arrays are read as columns, which transposes them and makes
        // the shader's M * v come out as v * M.
        glUniformMatrix4fv(u[kUniformWorldView], 1, GL_FALSE, t.worldView);
        glUniformMatrix4fv(u[kUniformWorldViewProjection], 1, GL_FALSE, t.worldViewProjection);
        glUniformMatrix3fv(u[kUniformNormalMatrix], 1, GL_FALSE, t.normalMatrix);
    }
    if (program.uploaded[kLightGroup] != version[kLightGroup]) {
        const auto& l = constants.lights;
        glUniform1i(u[kUniformLightCount], l.count);
        // The arrays go up at full length whatever the count; the shader's loop stops at
        // lightCount.
        glUniform4fv(u[kUniformLightPosition], kMaxLights, &l.position[0][0]);
        glUniform3fv(u[kUniformLightDiffuse], kMaxLights, &l.diffuse[0][0]);
        glUniform3fv(u[kUniformLightSpecular], kMaxLights, &l.specular[0][0]);
        glUniform3fv(u[kUniformLightAmbient], kMaxLights, &l.ambient[0][0]);
        glUniform4fv(u[kUniformLightRange], kMaxLights, &l.range[0][0]);
    }
    if (program.uploaded[kMaterialGroup] != version[kMaterialGroup]) {
        const auto& m = constants.material;
        glUniform4fv(u[kUniformMaterialDiffuse], 1, m.diffuse);
        glUniform4fv(u[kUniformMaterialAmbient], 1, m.ambient);
        glUniform4fv(u[kUniformMaterialSpecular], 1, m.specular);
        glUniform4fv(u[kUniformMaterialEmissive], 1, m.emissive);
        glUniform1f(u[kUniformMaterialPower], m.power);
        glUniform3fv(u[kUniformGlobalAmbient], 1, m.globalAmbient);
        glUniform4fv(u[kUniformLightingFlags], 1, m.flags);
        glUniform4fv(u[kUniformMaterialFromVertex], 1, m.fromVertex);
    }
    if (program.uploaded[kFogGroup] != version[kFogGroup]) {
        glUniform3fv(u[kUniformFogParams], 1, constants.fog.params);
        glUniform3fv(u[kUniformFogColour], 1, constants.fog.colour);
    }
    if (program.uploaded[kStageGroup] != version[kStageGroup]) {
        const auto& s = constants.stages;
        glUniform1iv(u[kUniformCoordSource], kStageCount, s.coordSource);
        glUniformMatrix4fv(u[kUniformTextureMatrix], kStageCount, GL_FALSE, &s.textureMatrix[0][0]);
        glUniform4fv(u[kUniformCoordMask], kStageCount, &s.coordMask[0][0]);
        glUniform4fv(u[kUniformBumpMatrix], kStageCount, &s.bumpMatrix[0][0]);
        // The texture factor and alpha reference have no group of their own, so changing either
        // must also move the stage group's version.
        glUniform4fv(u[kUniformTextureFactor], 1, s.textureFactor);
        glUniform1f(u[kUniformAlphaRef], s.alphaRef);
    }
    // Groups that were skipped already match, so copying all versions at once is correct.
    std::memcpy(program.uploaded, version, sizeof program.uploaded);
}

// Clearing the handle and the count lets findProgram start again from an empty cache. The GL
// context must be current here, as nothing in this function selects it.
void destroyPrograms(ProgramCache& cache) {
    for (int i = 0; i < cache.count; ++i) glDeleteProgram(cache.programs[i].id);
    if (cache.vertexShader) glDeleteShader(cache.vertexShader);
    cache.vertexShader = 0;
    cache.count = 0;
}

}  // namespace gfx
