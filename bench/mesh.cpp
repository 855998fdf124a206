// Mesh build time per frame: a synthetic scene of 1 200 objects shaped like the show's
// (mostly one-segment boxes and billboards, a few 32 x 32 spheres and tubes with five
// modifiers each) and a single 64 x 64 sphere with ten modifiers. One core, no GPU.
// The 1 200 objects fill scenes 0..4 (256 objects a scene).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/scene_database.h"
#include "mesh/camera.h"
#include "mesh/mesh_builder.h"

namespace {

constexpr int kSceneObjects = 1200;
constexpr int kRoundShapes = 3;  // spheres, and as many tubes

content::ObjectRecord& record(int i) {
    return content::scene.objects[i / 256][i % 256];
}

void addModifier(int i, uint8_t type, int16_t p0, int16_t p1, int16_t p2, int16_t p3, int16_t p4) {
    content::ModifierList& l = content::scene.modifierLists[i / 256][i % 256];
    l.modifiers[l.modifierCount++] = {p0, p1, p2, p3, p4, type};
}

content::ObjectRecord& place(int i, uint8_t kind, int columns, int rows, int16_t size) {
    content::ObjectRecord& o = record(i);
    o.kind = kind;
    o.columns = uint8_t(columns);
    o.rows = uint8_t(rows);
    o.sizeA = o.sizeB = o.sizeC = size;
    o.texRepeatU = o.texRepeatV = 1;
    o.posX = int16_t((i * 37) % 2000 - 1000);
    o.posY = int16_t((i * 91) % 2000 - 1000);
    o.posZ = int16_t((i * 13) % 600 - 300);
    return o;
}

// A breathing wave on the radius of the entries after it, a swirl, a taper, a ripple.
void fiveModifiers(int i) {
    addModifier(i, 58, 0, 0, 0, 300, 0);
    addModifier(i, 60, 0, 0, 0, 16, 0);
    addModifier(i, 3, 0, 0, 0, 96, 40);
    addModifier(i, 23, 0, 0, 0, 10, 12);
    addModifier(i, 38, 0, 0, 0, 200, 8);
}

struct Census {
    int boxes = 0, billboards = 0, spheres = 0, tubes = 0, linked = 0;
};

Census makeShowLikeScene() {
    content::resetSceneDatabase();
    Census census;
    for (int i = 0; i < kSceneObjects; ++i) {
        const int inScene = i % 256;
        if (inScene < kRoundShapes && i / 256 == 0) {
            place(i, 0, 32, 32, 96);
            fiveModifiers(i);
            ++census.spheres;
        } else if (inScene < 2 * kRoundShapes && i / 256 == 0) {
            place(i, 1, 32, 32, 64);
            fiveModifiers(i);
            ++census.tubes;
        } else if (i % 5 < 3) {
            content::ObjectRecord& o = place(i, 8, 1, 1, 24);
            // Some boxes ride on another object of their scene (a placement link).
            if (i % 10 == 0) {
                o.parent = uint8_t(inScene / 2);
                o.linkType = 2;
                ++census.linked;
            }
            ++census.boxes;
        } else {
            place(i, 22, 1, 1, 32);
            ++census.billboards;
        }
    }
    return census;
}

void makeSingleSphere() {
    content::resetSceneDatabase();
    place(0, 0, 64, 64, 128);
    fiveModifiers(0);
    addModifier(0, 2, 0, 0, 64, 128, 20);
    addModifier(0, 29, 0, 0, 0, 64, 10);
    addModifier(0, 37, 40, 0, 40, 20, 16);
    addModifier(0, 47, 0, 0, 0, 128, 16);
    addModifier(0, 32, 0, 0, 0, 256, 4);
}

struct Figures {
    double meanMs, medianMs, bestMs;
    long long vertices;
    uint64_t checksum;  // of the first measured frame's vertex bytes: equal results, equal sums
};

uint64_t hashBytes(uint64_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// Builds objects 0..count-1 once per frame, the way the renderer does.
Figures measure(int count, int frames) {
    content::scene.currentCamera = {0, 0, 0, 300, -200, 150, 0.1, 1.2};
    mesh::computeCameraRotation();
    std::vector<double> times;
    long long vertices = 0;
    uint64_t checksum = 1469598103934665603ull;
    for (int f = -3; f < frames; ++f) {  // three frames to warm the caches
        content::scene.animPhase = f * 0.05;
        long long frameVertices = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            content::scene.currentScene = uint8_t(i / 256);
            content::scene.objectCursor[i / 256] = uint8_t(i % 256);
            mesh::buildObjectMesh();
            frameVertices += mesh::builder.meshVertexCount;
        }
        const auto end = std::chrono::steady_clock::now();
        if (f >= 0) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        vertices = frameVertices;
        if (f == 0) {
            // Rebuild the frame untimed, hashing each object's vertices.
            for (int i = 0; i < count; ++i) {
                content::scene.currentScene = uint8_t(i / 256);
                content::scene.objectCursor[i / 256] = uint8_t(i % 256);
                mesh::buildObjectMesh();
                checksum =
                    hashBytes(checksum, mesh::builder.meshVertices,
                              sizeof(mesh::MeshVertex) * size_t(mesh::builder.meshVertexCount));
            }
        }
    }
    double sum = 0;
    for (double t : times) sum += t;
    std::sort(times.begin(), times.end());
    return {sum / double(times.size()), times[times.size() / 2], times.front(), vertices, checksum};
}

}  // namespace

// Arguments: [frames] [scene|sphere] (one part alone, for profiling).
int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const std::string only = argc > 2 ? argv[2] : "";

    if (only != "sphere") {
        const Census c = makeShowLikeScene();
        const Figures scene = measure(kSceneObjects, frames);
        std::printf(
            "show-like scene: %d objects (%d one-segment boxes, %d of them linked, %d billboards,\n"
            "  %d spheres and %d tubes of 32 x 32 with 5 modifiers), %lld vertices a frame\n",
            kSceneObjects, c.boxes, c.linked, c.billboards, c.spheres, c.tubes, scene.vertices);
        std::printf("  mesh build: median %.3f ms a frame (mean %.3f, best %.3f), target 2 ms\n",
                    scene.medianMs, scene.meanMs, scene.bestMs);
        std::printf("  vertex checksum %016llx\n", (unsigned long long)scene.checksum);
    }
    if (only == "scene") return 0;

    makeSingleSphere();
    const Figures sphere = measure(1, frames);
    std::printf("single 64 x 64 sphere with 10 modifiers: %lld vertices\n", sphere.vertices);
    std::printf(
        "  mesh build: median %.3f ms a frame (mean %.3f, best %.3f), %.1f ns a grid point\n",
        sphere.medianMs, sphere.meanMs, sphere.bestMs, sphere.medianMs * 1e6 / (65.0 * 65.0));
    std::printf("  vertex checksum %016llx\n", (unsigned long long)sphere.checksum);
    return 0;
}
