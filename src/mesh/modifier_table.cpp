/*
 * Describes the 64 modifier types as constant data and derives from it the smaller array that the
 * list runner uses for dispatch. A row's position is its type number: applyModifiers takes
 * entry.type as a direct index, so inserting or reordering rows changes what stored entries do.
 * The parameter slots are descriptive, while the action pointer and the two flags control
 * execution. At compile time those three fields are copied into kModifierRuns for the rows chosen
 * by platform::kShowRows. Lookup by name goes the other way, from a row's text to its index.
 */
#include <cstring>

#include "mesh/modifier_types.h"
#include "platform/show_rows.h"

namespace mesh {

namespace {
// Parameters as the point actions read them (each divided by 64).
constexpr ModifierParam kCx{"cx", "centre x"};
// A slot's position ties it to the data, not its name: slot i describes field p0..p4 of the entry,
// which reaches the action as q[i]. The centre therefore has to stay in slots 0 to 2, from which
// applyModifiers computes d and dist. A raw p1 of 96 arrives as a centre y of 1.5, before any wave
// is added.
constexpr ModifierParam kCy{"cy", "centre y"};
constexpr ModifierParam kCz{"cz", "centre z"};
// The inside test compares the absolute value with the distance, strictly: with a raw value of 128
// or -128 the radius is 2, and a point at distance 2 is outside. The sign still reaches the
// action, and spherize uses it to choose between pushing and pinching. The test blocks an action
// only in rows whose needsInside is true.
constexpr ModifierParam kRadius{"radius", "sphere radius; points at or beyond it are left alone"};
// Raw 64 means 1.0, but the unit depends on the action. The swirls and twists use it as a peak
// angle in radians, the scales as a factor. scaleAbout divides by a further 256, so it needs raw
// 16384 (16384 / 64 / 256 = 1) to leave a point where it is.
constexpr ModifierParam kAmount{"amount", "strength"};
// The point rotations multiply the value by 90 degrees, so raw 64 turns by 90 degrees and raw 32
// by 45.
constexpr ModifierParam kTurns{"turns", "angle in quarter turns"};
// Marks a slot the row does not document. The null name has to be tested before it is used as a
// string. The runner ignores this marker: it still divides all five fields by 64 and works out the
// distance and the inside flag from them.
constexpr ModifierParam kNone{nullptr, nullptr};
// The runner fills q with values divided by 64 for these rows as well, so an action that wants the
// raw number has to take it from step.entry.
constexpr ModifierParam kRaw0{"p0", "for parameter 0 (raw)"};
constexpr ModifierParam kRaw1{"p1", "for parameter 1 (raw)"};
constexpr ModifierParam kRaw2{"p2", "for parameter 2 (raw)"};
constexpr ModifierParam kRaw3{"p3", "for parameter 3 (raw)"};
constexpr ModifierParam kRaw4{"p4", "for parameter 4 (raw)"};

// Fills the centre and radius slots and leaves the meaning of slot 4 to the row. It does not
// restrict the action to the sphere; the needsInside flag does. The selection rows use this layout
// with needsInside false, so their actions also run for points outside.
#define SPHERE(amountParam) \
    { kCx, kCy, kCz, kRadius, amountParam }
// The four empty slots keep the argument in slot 4, where the point actions read their amount as
// q[4].
#define AMOUNT_ONLY(amountParam) \
    { kNone, kNone, kNone, kNone, amountParam }
// Used by the wave state rows. Types 60 to 62 share one action and one layout, so the entry itself
// is what distinguishes them inside the step.
#define RAW \
    { kRaw0, kRaw1, kRaw2, kRaw3, kRaw4 }
}  // namespace

// clang-format off
constexpr ModifierTypeInfo kModifierTypes[kModifierTypeCount] = {
    /* 0 */ {"spherize", "push onto the sphere (radius > 0) or pinch to its centre (radius < 0); "
             "amount 0.5 lands on it", true, false, SPHERE(kAmount), spherize},
    /* 1 */ {"clampBox", "clamp into the box centre +- |radius|", false, false,
             {kCx, kCy, kCz, {"half", "half side of the box"}, kNone}, clampToBox},
    /* 2 */ {"swirlX", "turn about x by amount * sin((radius - distance) * 80 deg)", true, false,
             SPHERE(kAmount), swirlX},
    /* 3 */ {"swirlY", "turn about y, as swirlX", true, false, SPHERE(kAmount), swirlY},
    /* 4 */ {"swirlZ", "turn about z, as swirlX", true, false, SPHERE(kAmount), swirlZ},
    /* 5 */ {"twistY", "turn about y by amount * sin(dx * 80 deg)", true, false, SPHERE(kAmount),
             twistY},
    /* 6 */ {"twistZ", "turn about z by amount * sin(dx * 80 deg)", true, false, SPHERE(kAmount),
             twistZ},
    /* 7 */ {"twistX", "turn about x by amount * sin(dx * 80 deg)", true, false, SPHERE(kAmount),
             twistX},
    /* 8 */ {"turnX", "turn about x through the centre", true, false, SPHERE(kTurns), turnX},
    /* 9 */ {"turnY", "turn about y through the centre", true, false, SPHERE(kTurns), turnY},
    /* 10 */ {"turnZ", "turn about z through the centre", true, false, SPHERE(kTurns), turnZ},
    /* 11 */ {"rotateX", "turn about the x axis through the origin", false, false,
              AMOUNT_ONLY(kTurns), rotateX},
    /* 12 */ {"rotateY", "turn about the y axis through the origin", false, false,
              AMOUNT_ONLY(kTurns), rotateY},
    /* 13 */ {"rotateZ", "turn about the z axis through the origin", false, false,
              AMOUNT_ONLY(kTurns), rotateZ},
    /* 14 */ {"mirrorX", "x = -x", false, false, AMOUNT_ONLY(kNone), mirrorX},
    /* 15 */ {"mirrorY", "y = -y", false, false, AMOUNT_ONLY(kNone), mirrorY},
    /* 16 */ {"mirrorZ", "z = -z", false, false, AMOUNT_ONLY(kNone), mirrorZ},
    /* 17 */ {"scaleAbout", "scale about the centre by amount / 256", true, false,
              SPHERE(kAmount), scaleAbout},
    /* 18 */ {"scaleInside", "scale points inside the sphere about the origin", true, false,
              SPHERE(kAmount), scale},
    /* 19 */ {"scale", "scale about the origin", false, false, AMOUNT_ONLY(kAmount), scale},
    /* 20 */ {"scaleX", "scale x", false, false, AMOUNT_ONLY(kAmount), scaleX},
    /* 21 */ {"scaleY", "scale y", false, false, AMOUNT_ONLY(kAmount), scaleY},
    /* 22 */ {"scaleZ", "scale z", false, false, AMOUNT_ONLY(kAmount), scaleZ},
    /* 23 */ {"taperY", "taper x (amount) and z (radius) along y", false, false,
              {kNone, kNone, kNone, {"rateZ", "taper of z"}, {"rateX", "taper of x"}}, taperY},
    /* 24 */ {"taperX", "taper y (amount) and z (radius) along x", false, false,
              {kNone, kNone, kNone, {"rateZ", "taper of z"}, {"rateY", "taper of y"}}, taperX},
    /* 25 */ {"taperZ", "taper y (amount) and x (radius) along z", false, false,
              {kNone, kNone, kNone, {"rateX", "taper of x"}, {"rateY", "taper of y"}}, taperZ},
    /* 26 */ {"shearXByY", "x += 33 amount y / (sizeB + 1)", false, false, AMOUNT_ONLY(kAmount),
              shearXByY},
    /* 27 */ {"shearYByX", "y += 33 amount x / (sizeA + 1)", false, false, AMOUNT_ONLY(kAmount),
              shearYByX},
    /* 28 */ {"shearZByY", "z += 33 amount y / (sizeC + 1)", false, false, AMOUNT_ONLY(kAmount),
              shearZByY},
    /* 29 */ {"wiggleY", "turn about y by 3 amount sin(4 radius dx deg)", true, false,
              SPHERE(kAmount), wiggleY},
    /* 30 */ {"wiggleZ", "turn about z by 3 amount sin(4 radius dy deg)", true, false,
              SPHERE(kAmount), wiggleZ},
    /* 31 */ {"wiggleX", "turn about x by 3 amount sin(4 radius dy deg)", true, false,
              SPHERE(kAmount), wiggleX},
    /* 32 */ {"bend", "y += amount (x^2 + z^2) / 2 inside the sphere", true, false,
              SPHERE(kAmount), bend},
    /* 33 */ {"bendAbout", "y += amount (x^2 + z^2) / (2 (y + cy)) where |y + cy| >= 1", false,
              false, {kNone, kCy, kNone, kNone, kAmount}, bendAbout},
    /* 34 */ {"translate", "move by (cx, cy, cz)", false, false,
              {kCx, kCy, kCz, kNone, kNone}, translate},
    /* 35 */ {"wobble", "move in x and y along a wave over the grid", false, false,
              {kNone, kNone, kNone, {"waves", "wave count"}, kAmount}, wobble},
    /* 36 */ {"wobbleMirrored", "wobble with the columns reversed", false, false,
              {kNone, kNone, kNone, {"waves", "wave count"}, kAmount}, wobbleMirrored},
    /* 37 */ {"waves", "y += amount/2 sin(32 cx x) + radius/2 sin(32 cz z)", false, false,
              {{"freqX", "x frequency"}, kNone, {"freqZ", "z frequency"},
               {"heightZ", "height of the z wave"}, {"heightX", "height of the x wave"}}, waves},
    /* 38 */ {"ripple", "y += amount sin(radius * distance in x-z from the centre)", false, false,
              {kCx, kNone, kCz, {"frequency", "rings per unit"}, kAmount}, ripple},
    /* 39 */ {"selectInside", "select the points inside the sphere", false, true,
              SPHERE(kNone), selectInside},
    /* 40 */ {"deselectInside", "deselect the points inside the sphere", false, true,
              SPHERE(kNone), deselectInside},
    /* 41 */ {"selectAll", "select every point", false, true, AMOUNT_ONLY(kNone), selectAll},
    /* 42 */ {"deselectAll", "deselect every point", false, true, AMOUNT_ONLY(kNone), deselectAll},
    /* 43 */ {"invertSelection", "invert the selection", false, true, AMOUNT_ONLY(kNone),
              invertSelection},
    /* 44 */ {"deselectEven", "deselect selected points in even rows or even columns", false,
              true, AMOUNT_ONLY(kNone), deselectEven},
    /* 45 */ {"selectOnlyInside", "select the points inside the sphere, deselect the rest",
              false, true, SPHERE(kNone), selectOnlyInside},
    /* 46 */ {"texRotate", "turn the texture coordinates about (0, 0); on a box only face radius",
              false, false, {kNone, kNone, kNone, {"face", "box face 0..5"}, kTurns}, texRotate},
    /* 47 */ {"texWobble", "move the texture coordinates along a wave over the grid", false,
              false, {kNone, kNone, kNone, {"waves", "wave count"}, kAmount}, texWobble},
    /* 48 */ {"texSwirl", "move the texture coordinates by their distance from the middle",
              false, false, {kNone, kNone, kNone, {"waves", "wave count"}, kAmount}, texSwirl},
    /* 49 */ {"texZoomRipple", "zoom the texture about its middle in rings", false, false,
              {kNone, kNone, kNone, {"frequency", "ring frequency"}, kAmount}, texZoomRipple},
    /* 50 */ {"texWaveU", "wave u over the columns", false, false,
              {kNone, kNone, kNone, {"waves", "wave count"}, kAmount}, texWaveU},
    /* 51 */ {"texWaveV", "wave v over the rows", false, false,
              {kNone, kNone, kNone, {"waves", "wave count"}, kAmount}, texWaveV},
    /* 52 */ {"texPlanarXY", "u, v from x and y", false, false,
              {kNone, kNone, kNone, {"scaleU", "u per unit x * 2"}, {"scaleV", "v per unit * 2"}},
              texPlanarXY},
    /* 53 */ {"texPlanarXZ", "u, v from x and z", false, false,
              {kNone, kNone, kNone, {"scaleU", "u per unit x * 2"}, {"scaleV", "v per unit * 2"}},
              texPlanarXZ},
    /* 54 */ {"texPlanarYZ", "u, v from y and z", false, false,
              {kNone, kNone, kNone, {"scaleU", "u per unit y * 2"}, {"scaleV", "v per unit * 2"}},
              texPlanarYZ},
    /* 55 */ {"texScale", "scale u and v", false, false,
              {kNone, kNone, kNone, {"scaleU", "u factor * 2"}, {"scaleV", "v factor * 2"}},
              texScale},
    /* 56 */ {"texOffset", "move u and v", false, false,
              {kNone, kNone, kNone, {"offsetU", "u offset * 2"}, {"offsetV", "v offset * 2"}},
              texOffset},
    /* 57 */ {"point", "no effect: path shapes and spline objects read such entries as points", false, false, AMOUNT_ONLY(kNone), nullptr},
    /* 58 */ {"waveFrequency", "wave frequencies of the parameters of later entries", false,
              false, RAW, setWaveFrequency},
    /* 59 */ {"wavePhase", "wave phases (256 to the turn)", false, false, RAW, setWavePhase},
    /* 60 */ {"waveSine", "wave amplitudes (64 = 1.0), sine", false, false, RAW,
              setWaveAmplitude},
    /* 61 */ {"waveBounce", "wave amplitudes, |sine|", false, false, RAW, setWaveAmplitude},
    /* 62 */ {"waveSaw", "wave amplitudes, sawtooth", false, false, RAW, setWaveAmplitude},
    /* 63 */ {"animSpeed", "animation clock speed from the next frame (256 = normal)", false,
              false, {kNone, kNone, kNone, {"speed", "256 = normal (raw)"}, kNone}, setAnimSpeed},
};
// clang-format on
#undef SPHERE
#undef AMOUNT_ONLY
#undef RAW

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// constexpr would otherwise be local to this translation unit. kModifierTypes must be defined
// above it, because its rows are read during constant evaluation.
constexpr std::array<ModifierRun, kModifierTypeCount> kModifierRuns = [] {
    // Value initialisation leaves run null and both flags false. A row that is not copied keeps
    // that state, and applyModifiers skips a null run, so entries of that type do nothing while
    // the indices of the other rows stay unchanged.
    std::array<ModifierRun, kModifierTypeCount> runs{};
    // The row filter is evaluated at compile time, so has() must be usable in a constant
    // expression. If row 0 is chosen it becomes {spherize, true, false}. Row 57 has a null action
    // whether it is chosen or not.
    for (int t = 0; t < kModifierTypeCount; ++t)
        if (platform::kShowRows.modifierTypes.has(t))
            runs[t] = {kModifierTypes[t].run, kModifierTypes[t].needsInside,
                       kModifierTypes[t].ignoresMask};
    return runs;
}();

// Matches the row's name exactly, including case, and not the name of the C++ function: "clampBox"
// gives 1, although its action is clampToBox. It searches the full table, so it can return a type
// whose run in kModifierRuns is null. The argument must be a valid terminated string.
int modifierTypeByName(const char* name) {
    // The first match wins, so names have to stay unique. Each of the 64 rows also needs a
    // non-null name, since strcmp reads it without a check.
    for (int t = 0; t < kModifierTypeCount; ++t)
        if (std::strcmp(kModifierTypes[t].name, name) == 0) return t;
    // Callers have to test for this value before using the result as an index or as an entry type.
    return -1;
}

}  // namespace mesh
