// A show started at a fixed tick on the virtual clock, with a small event track
// written action by action.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "content/scene_database.h"
#include "platform/ticks.h"
#include "timeline/actions.h"
#include "timeline/timeline.h"

namespace timeline_test {

using content::scene;
using timeline::state;

enum ActionType : uint8_t {
    SetScn,
    SetCam,
    SldCam,
    SldMat,
    SldObj,
    CamCap,
    SetNorm,
    GetSplObj,
    SplineObj,
    GetSplCam,
    SplineCam,
    pCamEye,
    pCamTgt
};

inline content::EventAction action(uint8_t type, uint32_t durationMs, uint8_t p0 = 0,
                                   uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0, uint8_t p4 = 0) {
    return {type,
            uint8_t(durationMs / 60000),
            uint8_t(durationMs / 1000 % 60),
            uint16_t(durationMs % 1000),
            p0,
            p1,
            p2,
            p3,
            p4,
            0};
}

class TimelineTest : public ::testing::Test {
  protected:
    static constexpr uint32_t kStartTick = 5000000;

    void SetUp() override {
        content::resetSceneDatabase();
        timeline::resetTimelineState();
        platform::useVirtualTicks(kStartTick);
        scene.showStartTick = kStartTick;
        scene.showStarted = 1;
    }
    void TearDown() override { platform::useSteadyTicks(); }

    // Appends an event at timeMs (minutes, seconds and milliseconds as stored).
    void addEvent(uint32_t timeMs, std::initializer_list<content::EventAction> actions) {
        content::EventRecord& event = scene.events[scene.eventCount++];
        event.minutes = uint8_t(timeMs / 60000);
        event.seconds = uint8_t(timeMs / 1000 % 60);
        event.milliseconds = uint16_t(timeMs % 1000);
        for (const content::EventAction& a : actions) event.actions[event.actionCount++] = a;
    }

    // One frame whose clock reads showMs.
    void frameAt(uint32_t showMs) {
        platform::setVirtualTicks(kStartTick + showMs);
        timeline::runTimeline();
    }
};

}  // namespace timeline_test
