// GLSL of the fixed-function pipeline: the one vertex shader, and the pixel shader of a
// pipeline key (texture cascade, specular add, fog, alpha test), in which only what the
// key needs is written. Matrices arrive in the device's row-major layout, so "M * v"
// here is the device's row-vector product v * M.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gfx/gl_backend.h"

namespace gfx {

void ShaderText::add(const char* s) {
    const int n = int(std::strlen(s));
    if (length + n >= kShaderTextSize) {
        overflow = true;
        return;
    }
    std::memcpy(text + length, s, size_t(n) + 1);
    length += n;
}

void ShaderText::addf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int room = kShaderTextSize - length;
    const int n = std::vsnprintf(text + length, size_t(room), format, args);
    va_end(args);
    if (n < 0 || n >= room) {
        overflow = true;
        text[length] = '\0';
        return;
    }
    length += n;
}

// The language line both stages start with. WebGL 2 speaks GLSL ES 3.00, which wants
// its precisions stated; its vertex colours arrive in byte order (B, G, R, A), where
// desktop GL swaps them in the fetch.
#ifdef __EMSCRIPTEN__
const char* const kShaderPrologue =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "#define COLOUR_BYTES(c) ((c).bgra)\n";
#else
const char* const kShaderPrologue =
    "#version 330 core\n"
    "#define COLOUR_BYTES(c) (c)\n";
#endif

// Every draw's vertex stage: transform, per-vertex lighting, fog factor and texture
// coordinates, with every choice made by uniforms so that one shader (compiled once)
// serves all states. Colours go out twice, smooth and flat; the pixel stage picks one.
// Out of its range a light gives nothing (att stays 0), its ambient part included; the
// lit colours are clamped once, after all lights are summed. `reflection` is the
// eye-to-vertex direction mirrored about the normal; the sphere map divides by
// 2 |R - (0, 0, 1)|, the direction back along the view axis. (Comments stay out of
// the text: it travels in the program.)
const char* const kVertexShader = R"(layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inColour;
layout(location = 3) in vec2 inTexCoord;
uniform mat4 worldView;
uniform mat4 worldViewProjection;
uniform mat3 normalMatrix;
uniform int lightCount;
uniform vec4 lightPosition[8];
uniform vec3 lightDiffuse[8];
uniform vec3 lightSpecular[8];
uniform vec3 lightAmbient[8];
uniform vec4 lightRange[8];
uniform vec4 materialDiffuse;
uniform vec4 materialAmbient;
uniform vec4 materialSpecular;
uniform vec4 materialEmissive;
uniform float materialPower;
uniform vec3 globalAmbient;
uniform vec4 lightingFlags;
uniform vec4 materialFromVertex;
uniform vec3 fogParams;
uniform int coordSource[3];
uniform mat4 textureMatrix[3];
uniform vec4 coordMask[3];
const float kMaxAttenuation = 1.0e18;
out vec4 vDiffuse;
flat out vec4 vDiffuseFlat;
out vec4 vSpecular;
flat out vec4 vSpecularFlat;
out float vFog;
out vec2 vTexCoord[3];

void main() {
    vec4 eye4 = worldView * vec4(inPosition, 1.0);
    vec3 eye = eye4.xyz / eye4.w;
    gl_Position = worldViewProjection * vec4(inPosition, 1.0);
    vec3 normal = normalMatrix * inNormal;
    float normalLength = length(normal);
    if (lightingFlags.y > 0.0 && normalLength > 0.0) normal /= normalLength;

    vec4 colour = COLOUR_BYTES(inColour);
    vec4 diffuse = colour;
    vec4 specular = vec4(0.0);
    if (lightingFlags.x > 0.0) {
        vec4 sourceDiffuse = mix(materialDiffuse, colour, materialFromVertex.x);
        vec4 sourceAmbient = mix(materialAmbient, colour, materialFromVertex.y);
        vec4 sourceSpecular = mix(materialSpecular, colour, materialFromVertex.z);
        vec4 sourceEmissive = mix(materialEmissive, colour, materialFromVertex.w);
        float eyeDistance = length(eye);
        vec3 toViewer = lightingFlags.z > 0.0
            ? (eyeDistance > 0.0 ? -eye / eyeDistance : vec3(0.0))
            : vec3(0.0, 0.0, -1.0);
        vec3 ambientSum = vec3(0.0);
        vec3 diffuseSum = vec3(0.0);
        vec3 specularSum = vec3(0.0);
        for (int i = 0; i < lightCount; ++i) {
            vec3 toLight = lightPosition[i].xyz - eye * lightPosition[i].w;
            float dist = length(toLight);
            float att = 0.0;
            if (dist <= lightRange[i].x) {
                float den = lightRange[i].y + lightRange[i].z * dist
                    + lightRange[i].w * dist * dist;
                att = den != 0.0 ? clamp(1.0 / den, -kMaxAttenuation, kMaxAttenuation)
                                 : kMaxAttenuation;
            }
            toLight = dist > 0.0 ? toLight / dist : vec3(0.0);
            ambientSum += lightAmbient[i] * att;
            float nDotL = dot(normal, toLight);
            if (nDotL > 0.0) {
                diffuseSum += lightDiffuse[i] * (nDotL * att);
                vec3 halfway = toLight + toViewer;
                float halfLength = length(halfway);
                float nDotH = halfLength > 0.0 ? dot(normal, halfway) / halfLength : 0.0;
                if (nDotH > 0.0)
                    specularSum += lightSpecular[i] * (pow(nDotH, materialPower) * att);
            }
        }
        diffuse = vec4(clamp(sourceAmbient.rgb * (globalAmbient + ambientSum)
                                 + sourceDiffuse.rgb * diffuseSum + sourceEmissive.rgb,
                             0.0, 1.0),
                       clamp(sourceDiffuse.a, 0.0, 1.0));
        specular = vec4(clamp(sourceSpecular.rgb * specularSum, 0.0, 1.0), 0.0)
            * lightingFlags.w;
    }
    vDiffuse = diffuse;
    vDiffuseFlat = diffuse;
    vSpecular = specular;
    vSpecularFlat = specular;

    float fogDistance = fogParams.z > 0.0 ? length(eye) : abs(eye.z);
    vFog = clamp(fogParams.x - fogDistance * fogParams.y, 0.0, 1.0);

    float incidentLength = length(eye);
    vec3 incident = incidentLength > 0.0 ? eye / incidentLength : vec3(0.0, 0.0, 1.0);
    vec3 reflection = incident - 2.0 * dot(normal, incident) * normal;
    float sphereScale = 2.0 * length(reflection - vec3(0.0, 0.0, 1.0));
    vec4 sphere = sphereScale > 0.0 ? vec4(reflection.xy / sphereScale + 0.5, 0.0, 1.0)
                                    : vec4(0.5, 0.5, 0.0, 1.0);
    for (int s = 0; s < 3; ++s) {
        int source = coordSource[s];
        vec4 coord = source == 0 ? vec4(inTexCoord, 1.0, 0.0)
                   : source == 2 ? vec4(normal, 1.0)
                   : source == 3 ? vec4(eye, 1.0)
                   : source == 4 ? vec4(reflection, 1.0)
                   : source == 5 ? sphere
                   : vec4(0.0);
        vTexCoord[s] = ((textureMatrix[s] * coord) * coordMask[s]).xy;
    }
}
)";

namespace {

bool stageFollowsBump(const PipelineKey& key, int s) {
    return s > 0 && key.stages[s - 1].colorOp == D3DTOP_BUMPENVMAP;
}

// An argument as a vec4 expression: register, then complement, then alpha replicate.
void writeArg(uint8_t arg, int stage, ShaderText& out) {
    const char* reg = "vec4(0.0)";
    switch (arg & 0x0F) {
        case D3DTA_DIFFUSE:
            reg = "diffuse";
            break;
        case D3DTA_CURRENT:
            reg = "current";
            break;
        case D3DTA_TEXTURE:
            reg = "texel";  // the stage's own, numbered below
            break;
        case D3DTA_TFACTOR:
            reg = "textureFactor";
            break;
        case D3DTA_SPECULAR:
            reg = "specular";
            break;
        case D3DTA_TEMP:
            reg = "temp";
            break;
    }
    const bool complement = arg & 0x10;
    const bool replicate = arg & 0x20;
    out.add(replicate ? "(" : "");
    out.add(complement ? "(vec4(1.0) - " : "");
    out.add(reg);
    if ((arg & 0x0F) == D3DTA_TEXTURE) out.addf("%d", stage);
    out.add(complement ? ")" : "");
    out.add(replicate ? ").aaaa" : "");
}

void writeOp(uint8_t op, uint8_t arg1, uint8_t arg2, int stage, const char* swizzle,
             ShaderText& out) {
    const char* between = op == D3DTOP_MODULATE ? " * " : op == D3DTOP_ADD ? " + " : " - ";
    if (op != D3DTOP_SELECTARG2) {
        writeArg(arg1, stage, out);
        out.add(swizzle);
    }
    if (op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2) {
        if (op == D3DTOP_SELECTARG2) {
            writeArg(arg2, stage, out);
            out.add(swizzle);
        }
        return;
    }
    out.add(between);
    writeArg(arg2, stage, out);
    out.add(swizzle);
}

void writeStage(const PipelineKey& key, int s, ShaderText& out) {
    const StageKey& stage = key.stages[s];
    if (stage.samples) {
        if (stageFollowsBump(key, s)) {
            // The bump stage's red and green move this stage's coordinates through its
            // 2 x 2 matrix: u += M00 du + M10 dv, v += M01 du + M11 dv.
            out.addf(
                "    vec4 texel%d = texture(texture%d, vTexCoord[%d] + vec2("
                "dot(bumpMatrix[%d].xz, texel%d.rg), dot(bumpMatrix[%d].yw, texel%d.rg)));\n",
                s, s, s, s - 1, s - 1, s - 1, s - 1);
        } else {
            out.addf("    vec4 texel%d = texture(texture%d, vTexCoord[%d]);\n", s, s, s);
        }
    }
    // The bump stage itself passes colour and alpha through.
    if (stage.colorOp == D3DTOP_BUMPENVMAP) return;
    const char* target = stage.writesTemp ? "temp" : "current";
    out.addf("    vec3 colour%d = clamp(", s);
    writeOp(stage.colorOp, stage.colorArg1, stage.colorArg2, s, ".rgb", out);
    out.add(", 0.0, 1.0);\n");
    if (stage.alphaOp != D3DTOP_DISABLE) {
        out.addf("    float alpha%d = clamp(", s);
        writeOp(stage.alphaOp, stage.alphaArg1, stage.alphaArg2, s, ".a", out);
        out.add(", 0.0, 1.0);\n");
        out.addf("    %s = vec4(colour%d, alpha%d);\n", target, s, s);
    } else {
        out.addf("    %s.rgb = colour%d;\n", target, s);
    }
}

const char* alphaComparison(uint8_t func) {
    switch (func) {
        case D3DCMP_NEVER:
            return "false";
        case D3DCMP_LESS:
            return "alpha8 < alphaRef";
        case D3DCMP_EQUAL:
            return "alpha8 == alphaRef";
        case D3DCMP_LESSEQUAL:
            return "alpha8 <= alphaRef";
        case D3DCMP_GREATER:
            return "alpha8 > alphaRef";
        case D3DCMP_NOTEQUAL:
            return "alpha8 != alphaRef";
        default:
            return "alpha8 >= alphaRef";
    }
}

}  // namespace

void writeFragmentShader(const PipelineKey& key, ShaderText& out) {
    out.add(
        "in vec4 vDiffuse;\n"
        "flat in vec4 vDiffuseFlat;\n"
        "in vec4 vSpecular;\n"
        "flat in vec4 vSpecularFlat;\n"
        "in float vFog;\n"
        "in vec2 vTexCoord[3];\n"
        "uniform sampler2D texture0;\n"
        "uniform sampler2D texture1;\n"
        "uniform sampler2D texture2;\n"
        "uniform vec4 textureFactor;\n"
        "uniform vec3 fogColour;\n"
        "uniform vec4 bumpMatrix[3];\n"
        "uniform float alphaRef;\n"
        "out vec4 outColour;\n"
        "void main() {\n");
    out.addf(
        "    vec4 diffuse = %s;\n"
        "    vec4 specular = %s;\n",
        key.flat ? "vDiffuseFlat" : "vDiffuse", key.flat ? "vSpecularFlat" : "vSpecular");
    out.add(
        "    vec4 current = diffuse;\n"
        "    vec4 temp = vec4(0.0);\n");
    for (int s = 0; s < key.stageCount; ++s) writeStage(key, s, out);
    // Specular (black when off) after the stages, then fog (factor 1 when off), RGB only.
    out.add(
        "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n"
        "    current.rgb = mix(fogColour, current.rgb, vFog);\n");
    if (key.alphaFunc) {
        // Compared in 8-bit steps, as the reference value is.
        out.addf(
            "    float alpha8 = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);\n"
            "    if (!(%s)) discard;\n",
            alphaComparison(key.alphaFunc));
    }
    out.add("    outColour = current;\n}\n");
}

}  // namespace gfx
