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

}  // namespace timeline
