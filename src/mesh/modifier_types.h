// The catalogue of modifier types (one row per type 0..63: name, parameters, whether
// the point must lie inside the entry's sphere, the action) and what an action sees.
// Types 64..255 do nothing.
#pragma once

#include <array>
#include <cstdint>

#include "content/scene_database.h"
#include "mesh/mesh_builder.h"

namespace mesh {

constexpr int kModifierTypeCount = 64;
constexpr int kModifierParams = 5;
constexpr double kWaveDegree = 1.40625;  // 256 steps to the turn

// Animates the parameters of the entries after the state entries of one list.
struct WaveState {
    int16_t frequency[kModifierParams];
    int16_t phase[kModifierParams];
    int16_t amplitude[kModifierParams];
    int32_t mode;  // 0 sine, 1 bouncing sine, 2 sawtooth
    bool active;   // some amplitude is not 0
};

// One entry at one point. q are the parameters / 64 after the wave: (q0, q1, q2) the
// centre, q3 the radius r, q4 the amount a; d = point - centre.
struct ModifierStep {
    const content::Modifier* entry;
    const content::ObjectRecord* object;  // whose list runs
    double q[kModifierParams];
    Vec3 d;
    double dist;
    bool inside;  // |r| > dist, strictly
    WaveState* wave;
};

using ModifierFn = void (*)(ModifierStep& step);

struct ModifierParam {
    const char* name;  // null: unused
    const char* meaning;
};

struct ModifierTypeInfo {
    const char* name;
    const char* summary;
    bool needsInside;  // does nothing to points outside the sphere
    bool ignoresMask;  // runs where the point's pointMask byte is 0
    ModifierParam params[kModifierParams];
    ModifierFn run;
};

extern const ModifierTypeInfo kModifierTypes[kModifierTypeCount];

// What the modifier list reads of a row.
struct ModifierRun {
    ModifierFn run;
    bool needsInside;
    bool ignoresMask;
};

// Copied out of kModifierTypes as it compiles: a program that never reads the table
// itself (the player) links none of its names and help texts, and only the procedures
// of the rows it links (platform/show_rows.h).
extern const std::array<ModifierRun, kModifierTypeCount> kModifierRuns;

// The type number of a name, or -1.
int modifierTypeByName(const char* name);

// The point's pointMask byte: index trunc(row) * 256 + trunc(column) of the counters
// (kept inside the mask).
int pointMaskIndex();
uint8_t pointMaskByte();
void setPointMaskByte(uint8_t value);

// Actions, by family.
void spherize(ModifierStep& m);
void clampToBox(ModifierStep& m);
void swirlX(ModifierStep& m);
void swirlY(ModifierStep& m);
void swirlZ(ModifierStep& m);
void twistY(ModifierStep& m);
void twistZ(ModifierStep& m);
void twistX(ModifierStep& m);
void turnX(ModifierStep& m);
void turnY(ModifierStep& m);
void turnZ(ModifierStep& m);
void rotateX(ModifierStep& m);
void rotateY(ModifierStep& m);
void rotateZ(ModifierStep& m);
void mirrorX(ModifierStep& m);
void mirrorY(ModifierStep& m);
void mirrorZ(ModifierStep& m);
void scaleAbout(ModifierStep& m);
void scale(ModifierStep& m);
void scaleX(ModifierStep& m);
void scaleY(ModifierStep& m);
void scaleZ(ModifierStep& m);
void taperY(ModifierStep& m);
void taperX(ModifierStep& m);
void taperZ(ModifierStep& m);
void shearXByY(ModifierStep& m);
void shearYByX(ModifierStep& m);
void shearZByY(ModifierStep& m);
void wiggleY(ModifierStep& m);
void wiggleZ(ModifierStep& m);
void wiggleX(ModifierStep& m);
void bend(ModifierStep& m);
void bendAbout(ModifierStep& m);
void translate(ModifierStep& m);
void wobble(ModifierStep& m);
void wobbleMirrored(ModifierStep& m);
void waves(ModifierStep& m);
void ripple(ModifierStep& m);

void selectInside(ModifierStep& m);
void deselectInside(ModifierStep& m);
void selectAll(ModifierStep& m);
void deselectAll(ModifierStep& m);
void invertSelection(ModifierStep& m);
void deselectEven(ModifierStep& m);
void selectOnlyInside(ModifierStep& m);

void texRotate(ModifierStep& m);
void texWobble(ModifierStep& m);
void texSwirl(ModifierStep& m);
void texZoomRipple(ModifierStep& m);
void texWaveU(ModifierStep& m);
void texWaveV(ModifierStep& m);
void texPlanarXY(ModifierStep& m);
void texPlanarXZ(ModifierStep& m);
void texPlanarYZ(ModifierStep& m);
void texScale(ModifierStep& m);
void texOffset(ModifierStep& m);

void setWaveFrequency(ModifierStep& m);
void setWavePhase(ModifierStep& m);
void setWaveAmplitude(ModifierStep& m);
void setAnimSpeed(ModifierStep& m);

// Adds the wave to the parameters of the entry (q already holds p / 64).
void applyWave(const WaveState& wave, double q[kModifierParams]);

}  // namespace mesh
