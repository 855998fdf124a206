// The object panel: the current scene's objects with their record fields and
// modifier lists; the picked one is outlined over the picture as a wireframe of
// the triangles the mesh builder makes for it.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "authoring/overlay.h"
#include "content/scene_database.h"
#include "mesh/camera.h"
#include "mesh/mesh_builder.h"
#include "mesh/modifier_types.h"
#include "mesh/shape_kinds.h"
#include "platform/random.h"
#include "shell/display.h"
#include "source/content_names.h"

namespace tool {

namespace {

using content::scene;

constexpr int kMaxOutlineTriangles = 20000;

const char* kindName(uint8_t kind) {
    const char* name = mesh::shapeKind(kind).name;
    return name ? name : "?";
}

void drawDetails(const Overlay& overlay, int s, int i) {
    const content::ObjectRecord& o = scene.objects[s][i];
    if (!overlay.sourceFile.empty() && s < int(overlay.source.scenes.size()) &&
        i < int(overlay.source.scenes[size_t(s)].objects.size()))
        ImGui::TextDisabled("%s:%d", overlay.sourceFile.c_str(),
                            overlay.source.scenes[size_t(s)].objects[size_t(i)].line);
    ImGui::Text("kind %d (%s)", o.kind, kindName(o.kind));
    ImGui::Text("pos %d %d %d   size %d %d %d", o.posX, o.posY, o.posZ, o.sizeA, o.sizeB, o.sizeC);
    ImGui::Text("grid %d x %d   repeat %d %d", o.columns, o.rows, o.texRepeatU, o.texRepeatV);
    ImGui::Text("material %d   texture %d", o.material, o.texture);
    const char* blend = nameOf(kBlendModes, o.blendMode);
    const char* normal = nameOf(kNormalModes, o.normalMode);
    ImGui::Text("blend %d (%s)   normal %d (%s)", o.blendMode, blend ? blend : "?", o.normalMode,
                normal ? normal : "?");
    ImGui::Text("parent %d   link %d", o.parent, o.linkType);
    const content::ObjectReplicator& r = scene.replicators[s][i];
    if (r.copies) {
        const char* mode = nameOf(kReplicatorModes, r.mode);
        ImGui::Text("replicate %s x%d spacing %d seed %d", mode ? mode : "?", r.copies, r.spacing,
                    r.seed);
    }
    const content::ModifierList& list = scene.modifierLists[s][i];
    ImGui::Text("%d modifiers", list.modifierCount);
    for (int m = 0; m < std::min<int>(list.modifierCount, content::kModifiersPerObject); ++m) {
        const content::Modifier& mod = list.modifiers[m];
        const char* name =
            mod.type < mesh::kModifierTypeCount ? mesh::kModifierTypes[mod.type].name : nullptr;
        ImGui::BulletText("%s %d %d %d %d %d", name ? name : "?", mod.p0, mod.p1, mod.p2, mod.p3,
                          mod.p4);
    }
}

// Camera space as the builder leaves it (x right, y into the picture, z down)
// through the view's offset of 4 and the projection's 1 and 4/3 scales.
bool project(const mesh::MeshVertex& v, ImVec2& out) {
    const float depth = v.y + 4;
    if (depth < 0.5f) return false;
    const gfx::D3DVIEWPORT9 picture = shell::pictureViewport();
    out.x = float(picture.X) + (1 + v.x / depth) * float(picture.Width) / 2;
    out.y = float(picture.Y) + (1 + v.z * 4 / 3 / depth) * float(picture.Height) / 2;
    return true;
}

}  // namespace

void drawObjectPanel(Overlay& overlay) {
    const int s = scene.currentScene & 63;
    ImGui::Text("scene %d: %d objects", s, scene.objectCount[s]);
    if (overlay.selectedObject >= scene.objectCount[s]) overlay.selectedObject = -1;
    ImGui::BeginChild("list", ImVec2(0, 180), true);
    for (int i = 0; i < scene.objectCount[s]; ++i) {
        const content::ObjectRecord& o = scene.objects[s][i];
        const std::string label = std::to_string(i) + ": " + kindName(o.kind) + "  mat " +
                                  std::to_string(o.material) + " tex " + std::to_string(o.texture);
        if (ImGui::Selectable(label.c_str(), overlay.selectedObject == i))
            overlay.selectedObject = overlay.selectedObject == i ? -1 : i;
    }
    ImGui::EndChild();
    if (overlay.selectedObject >= 0) drawDetails(overlay, s, overlay.selectedObject);
}

void buildOutline(int object) {
    const int s = scene.currentScene & 63;
    // Building draws on the random generator, moves the cursor and sets the next
    // frame's animation speed: the show's next frame must find all three as the
    // frame left them. The camera's rotation is made afresh, as a pass begins.
    const platform::Random random = platform::randomState;
    const uint8_t cursor = scene.objectCursor[s];
    const int32_t animSpeed = scene.animSpeed;
    mesh::computeCameraRotation();
    scene.objectCursor[s] = uint8_t(object);
    mesh::buildObjectMesh();
    scene.objectCursor[s] = cursor;
    scene.animSpeed = animSpeed;
    platform::randomState = random;
}

void outlineSelectedObject(const Overlay& overlay) {
    const int s = scene.currentScene & 63;
    if (overlay.selectedObject < 0 || overlay.selectedObject >= scene.objectCount[s]) return;
    buildOutline(overlay.selectedObject);

    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const int triangles = std::min(mesh::builder.meshTriangleCount, kMaxOutlineTriangles);
    for (int t = 0; t < triangles; ++t) {
        ImVec2 p[3];
        if (!project(mesh::builder.meshVertices[3 * t], p[0]) ||
            !project(mesh::builder.meshVertices[3 * t + 1], p[1]) ||
            !project(mesh::builder.meshVertices[3 * t + 2], p[2]))
            continue;
        draw->AddTriangle(p[0], p[1], p[2], IM_COL32(255, 255, 0, 110));
    }
}

}  // namespace tool
