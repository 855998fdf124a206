// Spline paths and rides: a slot of control points built from a spline object or a
// run of cameras, and rides of an object or the camera along it. A ride shares its
// duration among the segments by their straight lengths, so its speed is about even.
#include <cmath>
#include <cstdlib>

#include "content/scene_database.h"
#include "mesh/camera.h"
#include "platform/numbers.h"
#include "timeline/actions.h"
#include "timeline/timeline.h"

namespace timeline {

using content::scene;

namespace {

constexpr uint8_t kSplineObjectKind = 31;

int pointCount(const SplineSlot& slot) {
    return slot.count < kSplinePoints ? slot.count : kSplinePoints;
}

// Segments s = 0 .. n - 4; 0 when the slot has fewer than 4 points.
int segmentCount(const SplineSlot& slot) {
    const int n = pointCount(slot);
    return n > 3 ? n - 3 : 0;
}

double segmentLength(const SplineSlot& slot, int segment) {
    return slot.entries[segment + 1].segmentLength;
}

void measureSegments(SplineSlot& slot) {
    slot.totalLength = 0;
    const int n = pointCount(slot);
    for (int k = 1; k <= n - 3; ++k) {
        SplineEntry& a = slot.entries[k];
        const SplineEntry& b = slot.entries[k + 1];
        a.segmentLength = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) +
                                    (b.z - a.z) * (b.z - a.z));
        slot.totalLength += a.segmentLength;
    }
}

// A segment given no time is over as soon as it is reached: its end point.
double evaluationParameter(double t) {
    return std::isinf(t) ? 1.0 : t;
}

double curve(const SplineSlot& slot, int s, double SplineEntry::*channel, double t) {
    return mesh::catmullRom(slot.entries[s].*channel, slot.entries[s + 1].*channel,
                            slot.entries[s + 2].*channel, slot.entries[s + 3].*channel, t);
}

// Moves the ride to its next segment when t has passed 1; false when it has ended.
bool advanceObjectRide(ObjectRide& ride, double& t) {
    t = transitionProgress(ride.segmentStart[ride.segment], ride.segmentDuration[ride.segment]);
    if (!(t > 1)) return true;
    const int next = ride.segment + 1;
    const int slotSegments = segmentCount(state.splineSlots[ride.slot]);
    if (next >= slotSegments || next >= ride.segmentCount) {
        ride.active = 0;
        return false;
    }
    ride.segment = uint8_t(next);
    t = transitionProgress(ride.segmentStart[next], ride.segmentDuration[next]);
    return true;
}

}  // namespace

void getObjectSpline(const content::EventAction& action) {
    // A scene number past the 64 scenes would read past the object table.
    if (action.param1 >= content::kSceneCount) return;
    const content::ObjectRecord& object = scene.objects[action.param1][action.param2];
    const content::ModifierList& list = scene.modifierLists[action.param1][action.param2];
    if (object.kind != kSplineObjectKind || list.modifierCount <= 3) return;
    SplineSlot& slot = state.splineSlots[action.param0];
    slot.count = list.modifierCount < kSplinePoints ? list.modifierCount : kSplinePoints;
    for (int k = 0; k < slot.count; ++k) {
        slot.entries[k].x = list.modifiers[k].p0;
        slot.entries[k].y = list.modifiers[k].p1;
        slot.entries[k].z = list.modifiers[k].p2;
    }
    measureSegments(slot);
}

void getCameraSpline(const content::EventAction& action) {
    const int first = action.param0;
    if (!cameraSplineFits(first, action.param1)) return;
    SplineSlot& slot = state.splineSlots[action.param2];
    const int n = std::abs(action.param1 - first) + 3;
    slot.count = uint8_t(n);
    for (int k = 0; k < n; ++k) {
        // Outer points repeat the first and the last camera; the run counts upward
        // from the first camera whichever way the last one lies.
        int camera = k == 0 ? first : k == n - 1 ? action.param1 : first + k - 1;
        const content::CameraRecord& c = scene.cameras[camera & 255];
        slot.entries[k] = {0,      c.targetX, c.targetY, c.targetZ, c.eyeX,
                           c.eyeY, c.eyeZ,    c.roll,    c.zoom};
    }
    measureSegments(slot);
}

void rideObject(const content::EventAction& action) {
    const double duration = actionDurationMs(action);
    const SplineSlot& slot = state.splineSlots[action.param2];
    const int segments = segmentCount(slot);
    // No scene, no path, a path of no length, no time or no room (the count is 8
    // bits): no ride.
    if (action.param0 >= content::kSceneCount || segments == 0 || !(slot.totalLength > 0) ||
        duration == 0 || state.objectRideCount == kSlideCapacity - 1)
        return;
    ObjectRide& ride = state.objectRides[state.objectRideCount];
    ride = ObjectRide{};
    ride.segmentStart[0] = state.currentEventTime;
    for (int s = 0; s < segments; ++s) {
        ride.segmentDuration[s] = duration * segmentLength(slot, s) / slot.totalLength;
        ride.segmentStart[s + 1] = ride.segmentStart[s] + ride.segmentDuration[s];
    }
    ride.duration = duration;
    ride.segmentCount = uint8_t(segments);
    ride.active = 1;
    ride.scene = action.param0;
    ride.object = action.param1;
    ride.slot = action.param2;
    state.objectRideCount += 1;
}

void rideCamera(const content::EventAction& action) {
    const double duration = actionDurationMs(action);
    const SplineSlot& slot = state.splineSlots[action.param0];
    const int segments = segmentCount(slot);
    const int first = action.param1;
    const int end = action.param2 == 0 || action.param2 > segments ? segments : action.param2;
    double played = 0;
    for (int s = first; s < end; ++s) played += segmentLength(slot, s);
    if (!(played > 0) || duration == 0) return;
    CameraRide& ride = state.cameraRide;
    ride = CameraRide{};
    ride.totalLength = played;
    ride.active = 1;
    ride.slot = action.param0;
    ride.segment = uint8_t(first);
    ride.endSegment = uint8_t(end);
    ride.duration = duration;
    ride.segmentStart = state.currentEventTime;
    ride.segmentDuration = duration * segmentLength(slot, first) / played;
}

void updateCameraRide() {
    CameraRide& ride = state.cameraRide;
    if (!ride.active) return;
    const SplineSlot& slot = state.splineSlots[ride.slot];
    double t = transitionProgress(ride.segmentStart, ride.segmentDuration);
    if (t > 1) {
        ride.segment += 1;
        if (ride.segment >= ride.endSegment) {
            // Ended: the camera keeps what the last frame of the ride gave it.
            ride.active = 0;
            return;
        }
        ride.segmentStart += ride.segmentDuration;
        ride.segmentDuration = ride.duration * segmentLength(slot, ride.segment) / ride.totalLength;
        t = transitionProgress(ride.segmentStart, ride.segmentDuration);
    }
    const double at = evaluationParameter(t);
    const int s = ride.segment;
    content::CameraRecord& camera = scene.currentCamera;
    camera.targetX = curve(slot, s, &SplineEntry::x, at);
    camera.targetY = curve(slot, s, &SplineEntry::y, at);
    camera.targetZ = curve(slot, s, &SplineEntry::z, at);
    camera.eyeX = curve(slot, s, &SplineEntry::eyeX, at);
    camera.eyeY = curve(slot, s, &SplineEntry::eyeY, at);
    camera.eyeZ = curve(slot, s, &SplineEntry::eyeZ, at);
}

void updateObjectRides() {
    int kept = 0;
    for (int i = 0; i < state.objectRideCount; ++i) {
        if (state.objectRides[i].active) state.objectRides[kept++] = state.objectRides[i];
    }
    state.objectRideCount = uint8_t(kept);
    for (int i = 0; i < state.objectRideCount; ++i) {
        ObjectRide& ride = state.objectRides[i];
        double t;
        if (!advanceObjectRide(ride, t)) continue;  // an ended ride writes nothing
        const double at = evaluationParameter(t);
        const SplineSlot& slot = state.splineSlots[ride.slot];
        content::ObjectRecord& object = scene.objects[ride.scene][ride.object];
        object.posX = toField(curve(slot, ride.segment, &SplineEntry::x, at));
        object.posY = toField(curve(slot, ride.segment, &SplineEntry::y, at));
        object.posZ = toField(curve(slot, ride.segment, &SplineEntry::z, at));
    }
}

}  // namespace timeline
