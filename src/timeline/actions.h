// The action catalogue of the event track: one row per action type, read by the
// dispatch, the content compiler and decompiler, the checks and --help.
#pragma once

#include "content/scene_database.h"

namespace timeline {

constexpr int kActionTypeCount = 13;
constexpr int kMaxOperands = 5;

using ActionFn = void (*)(const content::EventAction& action);

struct ActionOperand {
    const char* name;
    const char* meaning;
    int min;  // the range the engine can use; other bytes are rejected by the compiler
    int max;
};

struct ActionInfo {
    const char* name;  // as the content spells it
    const char* summary;
    bool timed;        // reads the action's duration
    int operandCount;  // param0 .. param(operandCount - 1)
    ActionOperand operands[kMaxOperands];
    ActionFn run;  // null: no effect
};

// Indexed by action type 0..12; any other type has no effect.
extern const ActionInfo kActions[kActionTypeCount];
// The type of an action by name, or -1.
int actionByName(const char* name);

// Runs one action of an event whose time is state.currentEventTime.
void runAction(const content::EventAction& action);

// (minutes × 60 + seconds) × 1000 + milliseconds.
double eventTimeMs(const content::EventRecord& event);
double actionDurationMs(const content::EventAction& action);

// The procedures behind the rows.
void setScene(const content::EventAction& action);
void setCamera(const content::EventAction& action);
void setNormalMode(const content::EventAction& action);
void slideCamera(const content::EventAction& action);
void slideMaterial(const content::EventAction& action);
void slideObject(const content::EventAction& action);
void captureCamera(const content::EventAction& action);
void getObjectSpline(const content::EventAction& action);
void rideObject(const content::EventAction& action);
void getCameraSpline(const content::EventAction& action);
void rideCamera(const content::EventAction& action);

}  // namespace timeline
