// Runs one object's modifier list on builder.shapePoint.
#include "mesh/modifiers.h"

#include <algorithm>
#include <cmath>

#include "mesh/current_object.h"
#include "mesh/modifier_types.h"

namespace mesh {

namespace {

// A counter as a mask coordinate 0..255 (outside a build the counters are whatever the
// last build left; they never index past the mask).
int maskCoordinate(double counter) {
    if (!(counter > 0)) return 0;
    return counter < kGridSideMax ? int(counter) : kGridSideMax;
}

void addPosition(const content::ObjectRecord& o, double sign) {
    Vec3& p = builder.shapePoint;
    p.x += sign * (o.posX / 64.0);
    p.y += sign * (o.posY / 64.0);
    p.z += sign * (o.posZ / 64.0);
}

}  // namespace

int pointMaskIndex() {
    return maskCoordinate(builder.row) * 256 + maskCoordinate(builder.column);
}

uint8_t pointMaskByte() {
    return builder.pointMask[pointMaskIndex()];
}

void setPointMaskByte(uint8_t value) {
    const int r = maskCoordinate(builder.row);
    const int c = maskCoordinate(builder.column);
    builder.pointMask[r * 256 + c] = value;
    builder.maskDirtyRows = std::max(builder.maskDirtyRows, r + 1);
    builder.maskDirtyColumns = std::max(builder.maskDirtyColumns, c + 1);
}

void applyModifiers() {
    const uint8_t self = currentCursor();
    const content::ObjectRecord& object = sceneObject(self);
    const content::ModifierList& list = sceneModifiers(self);
    const int count = std::min<int>(list.modifierCount, content::kModifiersPerObject);
    // Under a kind-2 link the parent's entries act on the child's point shifted by the
    // child's position.
    const bool placed = builder.linkPlacement == 1;
    const content::ObjectRecord& child = sceneObject(builder.buildObject);

    WaveState wave{};
    ModifierStep step;
    step.object = &object;
    step.wave = &wave;
    Vec3& p = builder.shapePoint;
    // The counters do not change during the list: the point's mask byte stays put.
    const uint8_t* mask = builder.pointMask + pointMaskIndex();
    for (int k = 0; k < count; ++k) {
        const content::Modifier& entry = list.modifiers[k];
        if (placed) addPosition(child, 1);
        step.entry = &entry;
        const int16_t raw[kModifierParams] = {entry.p0, entry.p1, entry.p2, entry.p3, entry.p4};
        for (int i = 0; i < kModifierParams; ++i) step.q[i] = raw[i] * (1.0 / 64);
        if (wave.active) applyWave(wave, step.q);
        step.d = {p.x - step.q[0], p.y - step.q[1], p.z - step.q[2]};
        step.dist = std::sqrt(step.d.x * step.d.x + step.d.y * step.d.y + step.d.z * step.d.z);
        step.inside = std::fabs(step.q[3]) > step.dist;
        if (entry.type < kModifierTypeCount) {
            const ModifierRun& type = kModifierRuns[entry.type];
            const bool masked = !type.ignoresMask && *mask == 0;
            if (!masked && type.run && (step.inside || !type.needsInside)) type.run(step);
        }
        if (placed) addPosition(child, -1);
    }
    if (placed) addPosition(object, 1);
}

}  // namespace mesh
