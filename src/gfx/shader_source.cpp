// GLSL for one pipeline key: the fixed-function vertex stage (transform, per-vertex
// lighting, fog factor, texture coordinates) and pixel stage (texture cascade, specular
// add, fog, alpha test). Only what the key needs is written, so a program does no work
// for features that are off. Matrices arrive in the device's row-major layout, so
// "M * v" here is the device's row-vector product v * M.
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

namespace {

bool stageFollowsBump(const PipelineKey& key, int s) {
    return s > 0 && key.stages[s - 1].colorOp == D3DTOP_BUMPENVMAP;
}

bool needsCoord(const PipelineKey& key, uint8_t source) {
    for (int s = 0; s < key.stageCount; ++s)
        if (key.stages[s].samples && key.stages[s].coordSource == source) return true;
    return false;
}

bool needsNormal(const PipelineKey& key) {
    return key.lighting || needsCoord(key, kCoordNormal) || needsCoord(key, kCoordReflection) ||
           needsCoord(key, kCoordSphereMap);
}

const char* colourQualifier(const PipelineKey& key) {
    return key.flat ? "flat " : "";
}

void writeLight(const PipelineKey& key, int i, ShaderText& out) {
    out.addf("    {\n");
    if (key.pointLights & (1u << i)) {
        // Out of range the light gives nothing, its ambient part included.
        out.addf(
            "        vec3 toLight = lightPosition[%d] - eye;\n"
            "        float dist = length(toLight);\n"
            "        float att = 0.0;\n"
            "        if (dist <= lightRange[%d].x) {\n"
            "            toLight = dist > 0.0 ? toLight / dist : vec3(0.0);\n"
            "            float den = lightRange[%d].y + lightRange[%d].z * dist"
            " + lightRange[%d].w * dist * dist;\n"
            "            att = den != 0.0 ? clamp(1.0 / den, -kMaxAttenuation, kMaxAttenuation)"
            " : kMaxAttenuation;\n"
            "        }\n",
            i, i, i, i, i);
    } else {
        out.addf(
            "        vec3 toLight = lightPosition[%d];\n"
            "        float att = 1.0;\n",
            i);
    }
    out.addf(
        "        ambientSum += lightAmbient[%d] * att;\n"
        "        float nDotL = dot(normal, toLight);\n"
        "        if (nDotL > 0.0) {\n"
        "            diffuseSum += lightDiffuse[%d] * (nDotL * att);\n",
        i, i);
    if (key.specular) {
        out.addf(
            "            vec3 halfway = toLight + toViewer;\n"
            "            float halfLength = length(halfway);\n"
            "            float nDotH = halfLength > 0.0 ? dot(normal, halfway) / halfLength : "
            "0.0;\n"
            "            if (nDotH > 0.0)\n"
            "                specularSum += lightSpecular[%d] * (pow(nDotH, materialPower) * "
            "att);\n",
            i);
    }
    out.add("        }\n    }\n");
}

void writeLighting(const PipelineKey& key, ShaderText& out) {
    static const char* const kNames[4] = {"Diffuse", "Ambient", "Specular", "Emissive"};
    for (int i = 0; i < 4; ++i) {
        if (key.materialFromVertex & (1u << i))
            out.addf("    vec4 source%s = inColour;\n", kNames[i]);
        else
            out.addf("    vec4 source%s = material%s;\n", kNames[i], kNames[i]);
    }
    out.add(
        "    vec3 ambientSum = vec3(0.0);\n"
        "    vec3 diffuseSum = vec3(0.0);\n"
        "    vec3 specularSum = vec3(0.0);\n");
    if (key.specular) {
        if (key.localViewer)
            out.add(
                "    float eyeDistance = length(eye);\n"
                "    vec3 toViewer = eyeDistance > 0.0 ? -eye / eyeDistance : vec3(0.0);\n");
        else
            out.add("    vec3 toViewer = vec3(0.0, 0.0, -1.0);\n");
    }
    for (int i = 0; i < key.lightCount; ++i) writeLight(key, i, out);
    // Colours are clamped once, after all lights are summed.
    out.add(
        "    vDiffuse = vec4(clamp(sourceAmbient.rgb * (globalAmbient + ambientSum)"
        " + sourceDiffuse.rgb * diffuseSum + sourceEmissive.rgb, 0.0, 1.0),"
        " clamp(sourceDiffuse.a, 0.0, 1.0));\n"
        "    vSpecular = vec4(clamp(sourceSpecular.rgb * specularSum, 0.0, 1.0), 0.0);\n");
}

const char* coordExpression(uint8_t source) {
    switch (source) {
        case kCoordVertex:
            return "vec4(inTexCoord, 1.0, 0.0)";
        case kCoordNormal:
            return "vec4(normal, 1.0)";
        case kCoordPosition:
            return "vec4(eye, 1.0)";
        case kCoordReflection:
            return "vec4(reflection, 1.0)";
        case kCoordSphereMap:
            return "sphereCoord";
        default:
            return "vec4(0.0)";
    }
}

void writeTexCoords(const PipelineKey& key, ShaderText& out) {
    if (needsCoord(key, kCoordReflection) || needsCoord(key, kCoordSphereMap)) {
        // Eye-to-vertex direction mirrored about the normal; the sphere map divides by
        // 2 |R - (0, 0, 1)|, the direction back along the view axis.
        out.add(
            "    float incidentLength = length(eye);\n"
            "    vec3 incident = incidentLength > 0.0 ? eye / incidentLength"
            " : vec3(0.0, 0.0, 1.0);\n"
            "    vec3 reflection = incident - 2.0 * dot(normal, incident) * normal;\n"
            "    float sphereScale = 2.0 * length(reflection - vec3(0.0, 0.0, 1.0));\n"
            "    vec4 sphereCoord = sphereScale > 0.0 ?"
            " vec4(reflection.xy / sphereScale + 0.5, 0.0, 1.0) : vec4(0.5, 0.5, 0.0, 1.0);\n");
    }
    for (int s = 0; s < key.stageCount; ++s) {
        const StageKey& stage = key.stages[s];
        if (!stage.samples) continue;
        out.addf("    {\n        vec4 coord = %s;\n", coordExpression(stage.coordSource));
        if (stage.coordCount >= 2) {
            static const char* const kKeep[5] = {"", "", "1.0, 1.0, 0.0, 0.0", "1.0, 1.0, 1.0, 0.0",
                                                 "1.0, 1.0, 1.0, 1.0"};
            out.addf("        coord = (textureMatrix[%d] * coord) * vec4(%s);\n", s,
                     kKeep[stage.coordCount]);
        } else if (stage.coordCount == 1) {
            // One component passes untransformed.
            out.add("        coord = vec4(coord.x, 0.0, 0.0, 0.0);\n");
        }
        out.addf("        vTexCoord%d = coord.xy;\n    }\n", s);
    }
}

}  // namespace

void writeVertexShader(const PipelineKey& key, ShaderText& out) {
    out.add(
        "#version 330 core\n"
        "layout(location = 0) in vec3 inPosition;\n"
        "layout(location = 1) in vec3 inNormal;\n"
        "layout(location = 2) in vec4 inColour;\n"
        "layout(location = 3) in vec2 inTexCoord;\n"
        "uniform mat4 worldView;\n"
        "uniform mat4 worldViewProjection;\n"
        "uniform mat3 normalMatrix;\n"
        "uniform vec3 lightPosition[8];\n"
        "uniform vec3 lightDiffuse[8];\n"
        "uniform vec3 lightSpecular[8];\n"
        "uniform vec3 lightAmbient[8];\n"
        "uniform vec4 lightRange[8];\n"
        "uniform vec4 materialDiffuse;\n"
        "uniform vec4 materialAmbient;\n"
        "uniform vec4 materialSpecular;\n"
        "uniform vec4 materialEmissive;\n"
        "uniform float materialPower;\n"
        "uniform vec3 globalAmbient;\n"
        "uniform vec2 fogParams;\n"
        "uniform mat4 textureMatrix[3];\n"
        "const float kMaxAttenuation = 1.0e18;\n");
    out.addf("%sout vec4 vDiffuse;\n%sout vec4 vSpecular;\nout float vFog;\n", colourQualifier(key),
             colourQualifier(key));
    for (int s = 0; s < key.stageCount; ++s)
        if (key.stages[s].samples) out.addf("out vec2 vTexCoord%d;\n", s);
    out.add(
        "void main() {\n"
        "    vec4 eye4 = worldView * vec4(inPosition, 1.0);\n"
        "    vec3 eye = eye4.xyz / eye4.w;\n"
        "    gl_Position = worldViewProjection * vec4(inPosition, 1.0);\n");
    if (needsNormal(key)) {
        out.add("    vec3 normal = normalMatrix * inNormal;\n");
        if (key.normalize)
            out.add(
                "    float normalLength = length(normal);\n"
                "    if (normalLength > 0.0) normal /= normalLength;\n");
    }
    if (key.lighting)
        writeLighting(key, out);
    else
        out.add("    vDiffuse = inColour;\n    vSpecular = vec4(0.0);\n");
    if (key.fog)
        out.addf("    vFog = clamp((fogParams.x - %s) * fogParams.y, 0.0, 1.0);\n",
                 key.rangeFog ? "length(eye)" : "abs(eye.z)");
    else
        out.add("    vFog = 1.0;\n");
    writeTexCoords(key, out);
    out.add("}\n");
}

namespace {

// An argument as a vec4 expression: register, then complement, then alpha replicate.
void writeArg(uint8_t arg, int stage, ShaderText& out) {
    char reg[32];
    switch (arg & 0x0F) {
        case D3DTA_DIFFUSE:
            std::snprintf(reg, sizeof reg, "diffuse");
            break;
        case D3DTA_CURRENT:
            std::snprintf(reg, sizeof reg, "current");
            break;
        case D3DTA_TEXTURE:
            std::snprintf(reg, sizeof reg, "texel%d", stage);
            break;
        case D3DTA_TFACTOR:
            std::snprintf(reg, sizeof reg, "textureFactor");
            break;
        case D3DTA_SPECULAR:
            std::snprintf(reg, sizeof reg, "specular");
            break;
        case D3DTA_TEMP:
            std::snprintf(reg, sizeof reg, "temp");
            break;
        default:
            std::snprintf(reg, sizeof reg, "vec4(0.0)");
            break;
    }
    const bool complement = arg & 0x10;
    const bool replicate = arg & 0x20;
    out.addf("%s%s%s%s%s", replicate ? "(" : "", complement ? "(vec4(1.0) - " : "", reg,
             complement ? ")" : "", replicate ? ").aaaa" : "");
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
                "    vec4 texel%d = texture(texture%d, vTexCoord%d + vec2("
                "dot(bumpMatrix[%d].xz, texel%d.rg), dot(bumpMatrix[%d].yw, texel%d.rg)));\n",
                s, s, s, s - 1, s - 1, s - 1, s - 1);
        } else {
            out.addf("    vec4 texel%d = texture(texture%d, vTexCoord%d);\n", s, s, s);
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
    out.add("#version 330 core\n");
    out.addf("%sin vec4 vDiffuse;\n%sin vec4 vSpecular;\nin float vFog;\n", colourQualifier(key),
             colourQualifier(key));
    for (int s = 0; s < key.stageCount; ++s)
        if (key.stages[s].samples) out.addf("in vec2 vTexCoord%d;\n", s);
    out.add(
        "uniform sampler2D texture0;\n"
        "uniform sampler2D texture1;\n"
        "uniform sampler2D texture2;\n"
        "uniform vec4 textureFactor;\n"
        "uniform vec3 fogColour;\n"
        "uniform vec4 bumpMatrix[3];\n"
        "uniform float alphaRef;\n"
        "out vec4 outColour;\n"
        "void main() {\n"
        "    vec4 diffuse = vDiffuse;\n"
        "    vec4 specular = vSpecular;\n"
        "    vec4 current = diffuse;\n"
        "    vec4 temp = vec4(0.0);\n");
    for (int s = 0; s < key.stageCount; ++s) writeStage(key, s, out);
    if (key.specular) out.add("    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n");
    if (key.fog) out.add("    current.rgb = mix(fogColour, current.rgb, vFog);\n");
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
