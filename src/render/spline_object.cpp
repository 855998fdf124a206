/*
 * Turns the current object's modifier entries into camera-space points along a curve and draws
 * them as one connected line. Drawing first refills a static array shared by all spline objects,
 * so the pointer handed out holds only the latest build, and the returned count says how much of
 * it is current.
 */
#include "render/spline_object.h"

#include "content/scene_database.h"
#include "gfx/engine_device.h"
#include "mesh/camera.h"
#include "texgen/generator.h"

namespace render {

namespace {

using content::scene;

float vertices[kSplineVertexCapacity * 3];

// Every member 0 except the ambient colour: with the pass's lighting the line is white.
const gfx::D3DMATERIAL9 kSplineMaterial = {
    {0, 0, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};

}  // namespace

const float* splineVertices() {
    return vertices;
}

int buildSplineVertices() {
    const int s = scene.currentScene & 63;
    const content::ModifierList& list = scene.modifierLists[s][scene.objectCursor[s]];
    // Clamped to the list's capacity so that p[3] of the last segment stays inside the array.
    const int m = list.modifierCount > content::kModifiersPerObject ? content::kModifiersPerObject
                                                                    : list.modifierCount;
    if (m <= 3) return 0;
    const content::CameraRecord& cam = scene.currentCamera;
    int count = 0;
    // A segment runs from its second point to its third, so the first and last entries only bend
    // the curve. Five entries give two segments, 10 + 11 = 21 vertices; stopping short of t = 1
    // avoids repeating the next segment's first point.
    for (int seg = 0; seg <= m - 4; ++seg) {
        const content::Modifier* p = &list.modifiers[seg];
        // t accumulates in single precision: ten steps of 0.1 end just above 1.0, so
        // every segment but the last gives 10 samples and the last gives 11.
        const float end = seg == m - 4 ? 1.1f : 1.0f;
        for (float t = 0.0f; t <= end; t += 0.1f) {
            const double x = mesh::catmullRom(p[0].p0, p[1].p0, p[2].p0, p[3].p0, t);
            const double y = mesh::catmullRom(p[0].p1, p[1].p1, p[2].p1, p[3].p1, t);
            const double z = mesh::catmullRom(p[0].p2, p[1].p2, p[2].p2, p[3].p2, t);
            const mesh::Vec3 r = mesh::toCameraSpace((x - cam.targetX) / 64 * cam.zoom,
                                                     (y - cam.targetY) / 64 * cam.zoom,
                                                     (z - cam.targetZ) / 64 * cam.zoom);
            if (count >= kSplineVertexCapacity) return count;
            // y and z trade places because the fixed view takes a vertex's second component as
            // depth.
            vertices[3 * count + 0] = float(r.x);
            vertices[3 * count + 1] = float(r.z);
            vertices[3 * count + 2] = float(r.y);
            ++count;
        }
    }
    return count;
}

void drawSplineObject(bool blended) {
    gfx::Device* device = gfx::engineDevice;
    if (!device) return;
    const int count = buildSplineVertices();
    if (count == 0) return;
    device->SetRenderState(gfx::D3DRS_ZWRITEENABLE, 0);
    device->SetRenderState(gfx::D3DRS_ZENABLE, gfx::D3DZB_FALSE);
    device->SetTexture(0, texgen::gen.textureSlots[texgen::kWhiteSlot]);
    device->SetMaterial(&kSplineMaterial);
    // A strip of count points has count - 1 lines; the stride of 12 bytes is three floats.
    device->DrawPrimitiveUP(gfx::D3DPT_LINESTRIP, gfx::UINT(count - 1), vertices, 12);
    device->SetRenderState(gfx::D3DRS_ZENABLE, gfx::D3DZB_TRUE);
    device->SetRenderState(gfx::D3DRS_ZWRITEENABLE, blended ? 0 : 1);
}

}  // namespace render
