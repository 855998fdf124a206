// The show clock and the event track: each frame fires the events that are due, in
// index order, and then lets every running transition advance once.
#include <memory>
#include <new>

#include "content/scene_database.h"
#include "platform/ticks.h"
#include "timeline/actions.h"
#include "timeline/timeline.h"

namespace timeline {

namespace {
// About 1.4 MiB, in static storage so that it is zero from program start.
alignas(TimelineState) unsigned char storage[sizeof(TimelineState)];
TimelineState* construct() {
    return new (storage) TimelineState();
}

using content::scene;

void fireDueEvents() {
    for (int e = 0; e < scene.eventCount; ++e) {
        if (scene.eventFired[e]) continue;
        const content::EventRecord& event = scene.events[e];
        state.currentEventTime = eventTimeMs(event);
        if (scene.showClockMs < state.currentEventTime) continue;
        int actionCount = event.actionCount < content::kActionsPerEvent ? event.actionCount
                                                                        : content::kActionsPerEvent;
        for (int a = 0; a < actionCount; ++a) runAction(event.actions[a]);
        scene.eventFired[e] = 1;
    }
}
}  // namespace

TimelineState& state = *construct();

void resetTimelineState() {
    std::destroy_at(&state);
    new (&state) TimelineState();
}

void runTimeline() {
    scene.showClockMs = double(platform::getTickCount()) - scene.showStartTick;
    fireDueEvents();
    // Transitions started by this frame's events already move in this frame.
    updateCameraCapture();
    updateCameraSlide();
    updateCameraRide();
    updateMaterialSlides();
    updateObjectRides();
    updateObjectSlides();
}

void clearTimelineRunningState() {
    for (uint8_t& fired : scene.eventFired) fired = 0;
    for (ObjectSlide& slide : state.objectSlides) slide = ObjectSlide{};
    for (MaterialSlide& slide : state.materialSlides) slide = MaterialSlide{};
    state.objectSlideCount = 0;
    state.cameraSlide.active = 0;
    state.cameraCapture.active = 0;
}

void replayTimelineTo(double showMs, uint32_t stepMs) {
    if (stepMs == 0) stepMs = 1;
    uint32_t startTick = uint32_t(scene.showStartTick);
    for (double frameMs = 0; frameMs < showMs; frameMs += stepMs) {
        platform::useVirtualTicks(startTick + uint32_t(frameMs));
        runTimeline();
    }
    platform::useVirtualTicks(startTick + uint32_t(showMs > 0 ? showMs : 0));
}

void setScene(const content::EventAction& action) {
    // A scene number past the 64 scenes would index past the tables: no switch.
    if (action.param0 >= content::kSceneCount) return;
    scene.currentScene = action.param0;
}

void setCamera(const content::EventAction& action) {
    scene.currentCameraIndex = action.param0;
    scene.currentCamera = scene.cameras[action.param0];
    state.cameraSlide.active = 0;
    state.cameraCapture.active = 0;
    state.cameraRide.active = 0;
}

void setNormalMode(const content::EventAction& action) {
    // A scene number past the 64 scenes would write past the object table.
    if (action.param0 >= content::kSceneCount) return;
    scene.objects[action.param0][action.param1].normalMode = action.param2;
}

}  // namespace timeline
