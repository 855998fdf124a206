// riziviz-tool mesh: the triangles the mesh builder makes for one object (or for
// every drawn object of a scene) at a show time, as the exact vertex array or as a
// Wavefront OBJ.
#include <bit>
#include <cstdio>
#include <filesystem>
#include <string>

#include "capture/show_runner.h"
#include "cli.h"
#include "content/scene_database.h"
#include "files.h"
#include "mesh/camera.h"
#include "mesh/mesh_builder.h"
#include "mesh/shape_kinds.h"
#include "render/renderer.h"
#include "render/replicator.h"
#include "shell/frame_driver.h"
#include "timeline/timeline.h"

namespace tool {

namespace {

using content::scene;

const char kUsage[] =
    "usage: riziviz-tool mesh --scene S --object O [--time SECONDS] [--camera C]\n"
    "                         [--content BLOB] (--obj FILE | --raw FILE)\n"
    "       riziviz-tool mesh --scene S --all [--time SECONDS] [--camera C]\n"
    "                         [--content BLOB] --obj DIR\n"
    "Builds object O of scene S as the renderer does and writes its triangles.\n"
    "  --time S    the scene as the 60 fps video frame nearest to S draws it (every\n"
    "              frame before it replayed from show start at 60 fps, then the\n"
    "              timeline run at it); without it the content as loaded, no events\n"
    "  --camera C  draw through cameras[C] instead of the timeline's current camera\n"
    "  --raw FILE  the vertex array as in memory: 36-byte little-endian records of\n"
    "              position, normal (3 floats each), diffuse (uint32), u, v (floats)\n"
    "  --obj FILE  Wavefront OBJ of the same vertices, one face per triangle in order,\n"
    "              as the builder holds them: x right, y away from the camera, z down\n"
    "  --all       every drawn object of the scene, DIR/object_NNN.obj each\n";

constexpr double kMaxSeconds = 24 * 3600.0;

struct Request {
    int sceneIndex = 0;
    int camera = -1;  // -1: the timeline's current camera
    bool timed = false;
    double seconds = 0;
};

long rangedInteger(const Args& args, const char* name, long low, long high) {
    const long v = args.integer(name, 0);
    if (v < low || v > high)
        fail("--" + std::string(name) + " " + std::to_string(v) + " is outside " +
             std::to_string(low) + ".." + std::to_string(high));
    return v;
}

// The show loaded and started as the frame tools do, the timeline run up to and at
// the requested time, and the camera and replicated copies as a pass has them.
void prepareScene(const Args& args, const Request& r) {
    loadShow(readShowData(args.get("content"), ""), nullptr, 800, 600, gfx::D3DMULTISAMPLE_NONE);
    startShow();
    if (r.timed) {
        FrameGrid grid;
        replayTo(grid, gridTimeMs(grid.fps, nearestGridFrame(r.seconds, grid.fps)));
        timeline::runTimeline();
    }
    shell::updateAnimPhase();
    if (r.camera >= 0) scene.currentCamera = scene.cameras[r.camera];
    mesh::computeCameraRotation();
    scene.currentScene = uint8_t(r.sceneIndex);
    render::replicateObjects();
}

// Whether the renderer builds and draws objects of this kind: kinds that set states,
// spline objects and, while markers are hidden, lights do not reach the builder.
bool kindDrawn(const content::ObjectRecord& o) {
    using namespace render;
    switch (o.kind) {
        case kKindDirectionalLight:
        case kKindPointLight:
            return renderer.hideMarkers != 1;
        case kKindNoShapeA:
        case kKindNoShapeB:
            return o.blendMode != kBlendOpaque;
        case kKindDepthClear:
        case kKindPass:
        case kKindScreenGrab:
        case kKindFog:
        case kKindFilterSetter:
        case kKindShadeSetter:
        case kKindEyeMirror:
        case kKindSplineObject:
            return false;
        default:
            return true;
    }
}

// Built but not drawn: a helper the show keeps invisible.
bool hiddenMarker(const content::ObjectRecord& o) {
    return o.normalMode == 5 && render::renderer.hideMarkers == 1;
}

std::string kindText(uint8_t kind) {
    const char* name = mesh::shapeKind(kind).name;
    return std::to_string(kind) + " (" + (name ? name : "unnamed") + ")";
}

// Builds object `index` of the prepared scene; its vertices are then in meshVertices.
void buildObject(int index) {
    scene.objectCursor[scene.currentScene] = uint8_t(index);
    mesh::buildObjectMesh();
}

void writeRaw(OutputFile& output) {
    static_assert(std::endian::native == std::endian::little, "records are written as in memory");
    output.write(mesh::builder.meshVertices,
                 size_t(mesh::builder.meshVertexCount) * sizeof(mesh::MeshVertex));
}

template <typename... Values>
void appendLine(std::string& out, const char* format, Values... values) {
    char line[128];
    std::snprintf(line, sizeof line, format, values...);
    out += line;
}

// The vertices as the builder stores them: x right, y away from the camera, z down
// the screen. The builder's corner order makes (B - A) x (C - A) point the way the
// normals do, so readers orient the faces as the lighting does.
void writeObj(OutputFile& output, int index, const Request& r) {
    const mesh::MeshVertex* v = mesh::builder.meshVertices;
    const int count = mesh::builder.meshVertexCount;
    const content::ObjectRecord& o = scene.objects[r.sceneIndex][index];
    std::string out = "# riziviz mesh: scene " + std::to_string(r.sceneIndex) + " object " +
                      std::to_string(index) + " kind " + kindText(o.kind) + " time ";
    char time[32];
    std::snprintf(time, sizeof time, "%.3f s", r.seconds);
    out += r.timed ? time : "0 s (as loaded, no events)";
    out += " camera " + (r.camera >= 0 ? std::to_string(r.camera) : std::string("current"));
    out +=
        "\n# " + std::to_string(count) + " vertices, " + std::to_string(count / 3) + " triangles\n";
    for (int i = 0; i < count; ++i)
        appendLine(out, "v %.9g %.9g %.9g\n", double(v[i].x), double(v[i].y), double(v[i].z));
    for (int i = 0; i < count; ++i)
        appendLine(out, "vn %.9g %.9g %.9g\n", double(v[i].nx), double(v[i].ny), double(v[i].nz));
    for (int i = 0; i < count; ++i)
        appendLine(out, "vt %.9g %.9g\n", double(v[i].u), double(v[i].v));
    for (int i = 1; i + 2 <= count; i += 3)
        appendLine(out, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", i, i, i, i + 1, i + 1, i + 1, i + 2,
                   i + 2, i + 2);
    output.write(out.data(), out.size());
}

}  // namespace

int runMesh(int argc, char** argv) {
    const Args args =
        parseArgs(argc, argv, 1, {"scene", "object", "time", "camera", "content", "obj", "raw"},
                  {"all", "help"});
    const bool all = args.flag("all");
    std::string problem = unexpectedArgument(args, 0);
    if (args.has("output"))
        problem = "mesh writes to --obj or --raw, not -o";
    else if (!args.has("scene"))
        problem = "missing --scene S";
    else if (all == args.has("object"))
        problem = all ? "give --object O or --all, not both" : "missing --object O (or --all)";
    else if (args.has("obj") == args.has("raw"))
        problem = args.has("obj") ? "give --obj or --raw, not both" : "missing --obj or --raw";
    else if (all && args.has("raw"))
        problem = "--all writes OBJ files only (--obj DIR)";
    if (const int status = usageStatus(args, kUsage, problem); status >= 0) return status;
    Request r;
    r.sceneIndex = int(rangedInteger(args, "scene", 0, content::kSceneCount - 1));
    if (args.has("camera"))
        r.camera = int(rangedInteger(args, "camera", 0, content::kCameraCount - 1));
    if (args.has("time")) {
        r.timed = true;
        r.seconds = args.seconds("time", 0);
        if (!(r.seconds >= 0 && r.seconds <= kMaxSeconds))
            fail("--time " + args.get("time") + " is outside 0.." +
                 std::to_string(int(kMaxSeconds)) + " seconds");
    }

    prepareScene(args, r);
    const int objectCount = scene.objectCount[r.sceneIndex];

    if (all) {
        const std::string dir = args.get("obj");
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error) fail(dir + ": " + error.message());
        // Every file complete before any is renamed into place: a failure leaves none.
        std::vector<std::unique_ptr<OutputFile>> files;
        for (int i = 0; i < objectCount; ++i) {
            const content::ObjectRecord& o = scene.objects[r.sceneIndex][i];
            if (!kindDrawn(o) || hiddenMarker(o)) continue;
            buildObject(i);
            if (mesh::builder.meshVertexCount == 0) continue;
            char name[32];
            std::snprintf(name, sizeof name, "/object_%03d.obj", i);
            files.push_back(std::make_unique<OutputFile>(dir + name));
            writeObj(*files.back(), i, r);
        }
        for (const auto& f : files) f->commit();
        std::printf("%zu objects of scene %d written to %s\n", files.size(), r.sceneIndex,
                    dir.c_str());
    } else {
        if (objectCount == 0) fail("scene " + std::to_string(r.sceneIndex) + " has no objects");
        const int index = int(rangedInteger(args, "object", 0, objectCount - 1));
        const content::ObjectRecord& o = scene.objects[r.sceneIndex][index];
        const std::string which =
            "object " + std::to_string(index) + " of scene " + std::to_string(r.sceneIndex);
        if (!kindDrawn(o))
            fail(which + " is of kind " + kindText(o.kind) + ", which draws no triangles");
        buildObject(index);
        if (mesh::builder.meshVertexCount == 0)
            fail(which + " builds no triangles (grid " + std::to_string(o.columns) + " x " +
                 std::to_string(o.rows) + ")");
        OutputFile output(args.get(args.has("raw") ? "raw" : "obj"));
        if (args.has("raw"))
            writeRaw(output);
        else
            writeObj(output, index, r);
        output.commit();
    }
    unloadShow();
    return 0;
}

}  // namespace tool
