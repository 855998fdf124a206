// Straight-line transitions: the camera slide between two cameras, the camera that
// follows two objects, material slides and object slides. Each starts at its event's
// scheduled time and is advanced once per frame from the show clock.
#include <cmath>
#include <initializer_list>
#include <limits>

#include "content/scene_database.h"
#include "mesh/mesh_builder.h"
#include "mesh/modifiers.h"
#include "platform/numbers.h"
#include "timeline/actions.h"
#include "timeline/timeline.h"

namespace timeline {

using content::scene;
using platform::toSingle;

double transitionProgress(double start, double duration) {
    const double elapsed = content::scene.showClockMs - start;
    const double t = toSingle(elapsed / duration);
    if (!std::isnan(t) && t != -std::numeric_limits<double>::infinity()) return t;
    // Only a zero duration gets here: at its start instant it is at its end, after
    // it over, before it (a clock that went back) not begun.
    if (elapsed > 0) return std::numeric_limits<double>::infinity();
    return elapsed == 0 ? 1.0 : 0.0;
}

int16_t toField(double value) {
    // Beyond the 64-bit range (or NaN) the conversion has no integer to keep bits of.
    if (!(std::fabs(value) < 9.2e18)) return 0;
    return platform::truncToInt16(value);
}

double blend(double a, double b, double t, double oneMinusT) {
    return toSingle(toSingle(a * oneMinusT) + toSingle(b * t));
}

namespace {

// Object slides and camera captures naming a scene past the 64 would index past the
// tables, so they do not start.
bool validScene(int sceneIndex) {
    return sceneIndex < content::kSceneCount;
}

int listLength(const content::ModifierList& list) {
    return list.modifierCount < content::kModifiersPerObject ? list.modifierCount
                                                             : content::kModifiersPerObject;
}

// The object slid towards g ends exactly on g: modifier entries (not the count),
// position and size, in the live table and the base copy.
void completeObjectSlide(const ObjectSlide& slide) {
    const content::ModifierList& target =
        scene.modifierListsBase[slide.targetScene][slide.targetObject];
    content::ModifierList& live = scene.modifierLists[slide.scene][slide.object];
    content::ModifierList& base = scene.modifierListsBase[slide.scene][slide.object];
    const int n = listLength(target);
    for (int k = 0; k < n; ++k) {
        const content::Modifier entry = target.modifiers[k];
        live.modifiers[k] = entry;
        base.modifiers[k] = entry;
    }
    const content::ObjectRecord g = scene.objectsBase[slide.targetScene][slide.targetObject];
    for (content::ObjectRecord* o : {&scene.objects[slide.scene][slide.object],
                                     &scene.objectsBase[slide.scene][slide.object]}) {
        o->posX = g.posX;
        o->posY = g.posY;
        o->posZ = g.posZ;
        o->sizeA = g.sizeA;
        o->sizeB = g.sizeB;
        o->sizeC = g.sizeC;
    }
}

// Where the followed object's origin is now: its position plus what its modifiers
// do to the point (0, 0, 0) at the current animation phase.
mesh::Vec3 followedPoint(uint8_t sceneIndex, uint8_t object) {
    scene.currentScene = sceneIndex;
    scene.objectCursor[sceneIndex] = object;
    mesh::builder.shapePoint = {0, 0, 0};
    mesh::applyModifiers();
    const content::ObjectRecord& o = scene.objects[sceneIndex][object];
    const mesh::Vec3& p = mesh::builder.shapePoint;
    return {o.posX + 64 * p.x, o.posY + 64 * p.y, o.posZ + 64 * p.z};
}

void slideMaterialColour(gfx::D3DCOLORVALUE& live, const gfx::D3DCOLORVALUE& from,
                         const gfx::D3DCOLORVALUE& to, double t, double u) {
    live.r = float(blend(from.r, to.r, t, u));
    live.g = float(blend(from.g, to.g, t, u));
    live.b = float(blend(from.b, to.b, t, u));
}

// Integer fields move only while they differ from the target.
void slideField(int16_t& live, int16_t from, int16_t to, int16_t differsFrom, double t, double u) {
    if (differsFrom != to) live = toField(blend(from, to, t, u));
}

void advanceObjectSlide(ObjectSlide& slide) {
    const double t = transitionProgress(slide.start, slide.duration);
    if (t > 1) {
        slide.active = 0;
        completeObjectSlide(slide);
        return;
    }
    const double u = toSingle(1 - t);
    const content::ModifierList& target =
        scene.modifierListsBase[slide.targetScene][slide.targetObject];
    const content::ModifierList& from = scene.modifierListsBase[slide.scene][slide.object];
    content::ModifierList& live = scene.modifierLists[slide.scene][slide.object];
    live.modifierCount = target.modifierCount;
    const int n = listLength(target);
    for (int k = 0; k < n; ++k) {
        const content::Modifier& b = target.modifiers[k];
        const content::Modifier& a = from.modifiers[k];
        content::Modifier& l = live.modifiers[k];
        l.type = b.type;
        slideField(l.p0, a.p0, b.p0, l.p0, t, u);
        slideField(l.p1, a.p1, b.p1, l.p1, t, u);
        slideField(l.p2, a.p2, b.p2, l.p2, t, u);
        slideField(l.p3, a.p3, b.p3, l.p3, t, u);
        slideField(l.p4, a.p4, b.p4, l.p4, t, u);
    }
    const content::ObjectRecord& a = scene.objectsBase[slide.scene][slide.object];
    const content::ObjectRecord& b = scene.objectsBase[slide.targetScene][slide.targetObject];
    content::ObjectRecord& o = scene.objects[slide.scene][slide.object];
    slideField(o.posX, a.posX, b.posX, a.posX, t, u);
    slideField(o.posY, a.posY, b.posY, a.posY, t, u);
    slideField(o.posZ, a.posZ, b.posZ, a.posZ, t, u);
    slideField(o.sizeA, a.sizeA, b.sizeA, a.sizeA, t, u);
    slideField(o.sizeB, a.sizeB, b.sizeB, a.sizeB, t, u);
    slideField(o.sizeC, a.sizeC, b.sizeC, a.sizeC, t, u);
}

}  // namespace

void slideCamera(const content::EventAction& action) {
    state.cameraSlide = {1, action.param0, action.param1, state.currentEventTime,
                         actionDurationMs(action)};
    state.cameraCapture.active = 0;
    state.cameraRide.active = 0;
}

void slideMaterial(const content::EventAction& action) {
    const uint8_t m = action.param0;
    MaterialSlide& slide = state.materialSlides[m];
    // A new slide starts where the running one has got to.
    if (slide.active) scene.materialsBase[m] = scene.materials[m];
    slide = {actionDurationMs(action), state.currentEventTime, action.param1, 1};
    if (action.param2 == 1) scene.materialsBase[m] = scene.materialsInitial[m];
}

void slideObject(const content::EventAction& action) {
    if (!validScene(action.param0) || !validScene(action.param2)) return;
    for (int i = 0; i < state.objectSlideCount; ++i) {
        ObjectSlide& running = state.objectSlides[i];
        if (running.active && running.scene == action.param0 && running.object == action.param1) {
            running.active = 0;
            completeObjectSlide(running);
        }
    }
    const ObjectSlide slide{actionDurationMs(action),
                            state.currentEventTime,
                            1,
                            action.param0,
                            action.param1,
                            action.param2,
                            action.param3};
    if (action.param4 == 1) {
        const content::ModifierList& initial =
            scene.modifierListsInitial[slide.scene][slide.object];
        content::ModifierList& base = scene.modifierListsBase[slide.scene][slide.object];
        scene.objectsBase[slide.scene][slide.object] =
            scene.objectsInitial[slide.scene][slide.object];
        const int n = listLength(base);
        for (int k = 0; k < n; ++k) base.modifiers[k] = initial.modifiers[k];
    }
    // The count is 8 bits: with 255 slides in use a new one has no room and ends at once.
    if (state.objectSlideCount == kSlideCapacity - 1) {
        completeObjectSlide(slide);
        return;
    }
    state.objectSlides[state.objectSlideCount] = slide;
    state.objectSlideCount += 1;
}

void captureCamera(const content::EventAction& action) {
    if (!validScene(action.param0) || !validScene(action.param2)) return;
    state.cameraCapture = {1, action.param0, action.param1, action.param2, action.param3};
    state.cameraSlide.active = 0;
    state.cameraRide.active = 0;
}

void updateCameraCapture() {
    const CameraCapture& capture = state.cameraCapture;
    if (!capture.active) return;
    const uint8_t savedScene = scene.currentScene;
    const mesh::Vec3 target = followedPoint(capture.targetScene, capture.targetObject);
    const mesh::Vec3 eye = followedPoint(capture.eyeScene, capture.eyeObject);
    scene.currentScene = savedScene;
    content::CameraRecord& camera = scene.currentCamera;
    camera.targetX = target.x;
    camera.targetY = target.y;
    camera.targetZ = target.z;
    camera.eyeX = eye.x;
    camera.eyeY = eye.y;
    camera.eyeZ = eye.z;
}

void updateCameraSlide() {
    CameraSlide& slide = state.cameraSlide;
    if (!slide.active) return;
    const double t = transitionProgress(slide.start, slide.duration);
    if (t > 1) {
        // The camera stays where the last interpolating frame put it.
        slide.active = 0;
        return;
    }
    const double u = toSingle(1 - t);
    const content::CameraRecord& from = scene.cameras[slide.fromCamera];
    const content::CameraRecord& to = scene.cameras[slide.toCamera];
    content::CameraRecord& camera = scene.currentCamera;
    camera.zoom = blend(from.zoom, to.zoom, t, u);
    camera.eyeX = blend(from.eyeX, to.eyeX, t, u);
    camera.eyeY = blend(from.eyeY, to.eyeY, t, u);
    camera.eyeZ = blend(from.eyeZ, to.eyeZ, t, u);
    camera.targetX = blend(from.targetX, to.targetX, t, u);
    camera.targetY = blend(from.targetY, to.targetY, t, u);
    camera.targetZ = blend(from.targetZ, to.targetZ, t, u);
    camera.roll = blend(from.roll, to.roll, t, u);
}

void updateMaterialSlides() {
    for (int m = 0; m < content::kMaterialCount; ++m) {
        MaterialSlide& slide = state.materialSlides[m];
        if (!slide.active) continue;
        const int g = slide.targetMaterial;
        const double t = transitionProgress(slide.start, slide.duration);
        if (t > 1) {
            // Unlike the camera, a material ends exactly on its target.
            slide.active = 0;
            const gfx::D3DMATERIAL9 target = scene.materialsBase[g];
            scene.materialsBase[m] = target;
            scene.materials[m] = target;
            continue;
        }
        const double u = toSingle(1 - t);
        const gfx::D3DMATERIAL9& from = scene.materialsBase[m];
        const gfx::D3DMATERIAL9& to = scene.materialsBase[g];
        gfx::D3DMATERIAL9& live = scene.materials[m];
        slideMaterialColour(live.Ambient, from.Ambient, to.Ambient, t, u);
        slideMaterialColour(live.Diffuse, from.Diffuse, to.Diffuse, t, u);
        slideMaterialColour(live.Specular, from.Specular, to.Specular, t, u);
        live.Power = float(blend(from.Power, to.Power, t, u));
        scene.materialHeightScale[m] = toField(
            blend(scene.materialHeightScaleBase[m], scene.materialHeightScaleBase[g], t, u));
    }
}

void updateObjectSlides() {
    int kept = 0;
    for (int i = 0; i < state.objectSlideCount; ++i) {
        if (state.objectSlides[i].active) state.objectSlides[kept++] = state.objectSlides[i];
    }
    state.objectSlideCount = uint8_t(kept);
    for (int i = 0; i < state.objectSlideCount; ++i) advanceObjectSlide(state.objectSlides[i]);
}

}  // namespace timeline
