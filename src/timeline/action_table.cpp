// The action catalogue. Operand ranges are what the engine can index: scenes stop
// at 63, reset flags are 0 or 1, a camera ride's segments lie within 61.
#include <array>
#include <cstring>

#include "platform/show_rows.h"
#include "timeline/actions.h"
#include "timeline/timeline.h"

namespace timeline {

namespace {
// Both bounds are inclusive, hence the count minus one.
constexpr ActionOperand kScene{"scene", "scene number", 0, content::kSceneCount - 1};
constexpr ActionOperand kObject{"object", "object number in that scene", 0, 255};
constexpr ActionOperand kSlot{"slot", "spline slot", 0, kSplineSlotCount - 1};
}  // namespace

// A row's position is its type number: actionByName returns it and runAction looks procedures up
// by it, so moving or inserting a row changes what existing actions do. Each row gives name, help,
// whether the action runs over its duration, operand count, operands and procedure; the count has
// to match the operands listed. A missing row would leave a null name, which strcmp cannot take.
constexpr ActionInfo kActions[kActionTypeCount] = {
    /*  0 */ {"SetScn", "show another scene", false, 1, {kScene}, setScene},
    /*  1 */
    {"SetCam",
     "select a camera; stops camera slide, capture and ride",
     false,
     1,
     {{"camera", "camera number", 0, 255}},
     setCamera},
    /*  2 */
    {"SldCam",
     "slide the camera from one camera to another over the duration",
     true,
     2,
     {{"fromCamera", "camera at the start", 0, 255}, {"toCamera", "camera at the end", 0, 255}},
     slideCamera},
    /*  3 */
    {"SldMat",
     "slide a material towards another over the duration",
     true,
     3,
     {{"material", "material that changes", 0, 255},
      {"targetMaterial", "material it becomes", 0, 255},
      {"reset", "1: start from the material as it was at show start", 0, 1}},
     slideMaterial},
    /*  4 */
    {"SldObj",
     "slide an object's position, size and modifiers towards another object's",
     true,
     5,
     {kScene,
      kObject,
      {"targetScene", "scene of the target object", 0, content::kSceneCount - 1},
      {"targetObject", "object it becomes", 0, 255},
      {"reset", "1: start from the object as it was at show start", 0, 1}},
     slideObject},
    /*  5 */
    {"CamCap",
     "camera target and eye follow two objects",
     false,
     4,
     {{"targetScene", "scene of the object looked at", 0, content::kSceneCount - 1},
      {"targetObject", "object looked at", 0, 255},
      {"eyeScene", "scene of the object looked from", 0, content::kSceneCount - 1},
      {"eyeObject", "object looked from", 0, 255}},
     captureCamera},
    /*  6 */
    {"SetNorm",
     "set an object's normal mode",
     false,
     3,
     {kScene, kObject, {"normalMode", "normal mode", 0, 5}},
     setNormalMode},
    /*  7 */
    {"GetSplObj",
     "build a spline path from a spline object's points",
     false,
     3,
     {kSlot, kScene, kObject},
     getObjectSpline},
    /*  8 */
    {"SplineObj",
     "ride an object along a spline path over the duration",
     true,
     3,
     {kScene, kObject, kSlot},
     rideObject},
    /*  9 */
    {"GetSplCam",
     "build a spline path from a run of cameras (at most 61 apart)",
     false,
     3,
     {{"firstCamera", "first camera", 0, 255}, {"lastCamera", "last camera", 0, 255}, kSlot},
     getCameraSpline},
    /* 10 */
    {"SplineCam",
     "ride the camera along a spline path over the duration",
     true,
     3,
     {kSlot,
      {"firstSegment", "segment the ride starts on", 0, kMaxSplineSegments - 1},
      {"endSegment", "segment the ride stops at (0: the end of the path)", 0, kMaxSplineSegments}},
     rideCamera},
    /* 11 */ {"pCamEye", "no effect", false, 0, {}, nullptr},
    /* 12 */ {"pCamTgt", "no effect", false, 0, {}, nullptr},
};

// Linear search with an exact, case-sensitive match: "SetCam" gives 1, "setcam" gives -1. The name
// must not be null.
int actionByName(const char* name) {
    for (int type = 0; type < kActionTypeCount; ++type) {
        if (std::strcmp(kActions[type].name, name) == 0) return type;
    }
    return -1;
}

namespace {
// The event track reads only the procedures, copied out of the table as it compiles: a
// program that never reads the table itself (the player) links none of its names and
// help texts, and only the procedures of the rows it links.
constexpr auto kActionRuns = [] {
    // The braces set every entry to null, so a type the loop passes over stays null and runAction
    // does nothing for it.
    std::array<ActionFn, kActionTypeCount> runs{};
    for (int type = 0; type < kActionTypeCount; ++type)
        if (platform::kShowRows.actionTypes.has(type)) runs[type] = kActions[type].run;
    return runs;
}();
}  // namespace

// Does nothing, and reports nothing, for a type beyond the table, for the two "no effect" rows and
// for types that kShowRows leaves out.
void runAction(const content::EventAction& action) {
    // Has to precede the lookup: a type equal to the count is already one past the last entry.
    if (action.type >= kActionTypeCount) return;
    ActionFn run = kActionRuns[action.type];
    if (run) run(action);
}

// The cast makes the whole sum floating point, so large minute values cannot overflow an integer.
// Fields simply add up, with no carry needed: 1 min 2 s 500 ms gives (60 + 2) * 1000 + 500 =
// 62500.
double eventTimeMs(const content::EventRecord& event) {
    return (double(event.minutes) * 60 + event.seconds) * 1000 + event.milliseconds;
}

// Same sum as eventTimeMs, on the action's own length: 0 min 1 s 250 ms gives 1250. Three zero
// fields give 0, so a caller that divides by the result must handle that case.
double actionDurationMs(const content::EventAction& action) {
    return (double(action.durationMinutes) * 60 + action.durationSeconds) * 1000 +
           action.durationMs;
}

}  // namespace timeline
