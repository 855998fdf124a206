// The authoring player's show clock: wall time scaled by the play speed from an
// anchor, paused or running, with an optional loop range.
#pragma once

#include <algorithm>

namespace tool {

constexpr double kMinSpeed = 0.25;
constexpr double kMaxSpeed = 2.0;

struct PlayClock {
    double anchorShowMs = 0;  // show time at anchorWallMs
    double anchorWallMs = 0;
    bool paused = false;
    double speed = 1.0;
    double loopStartMs = -1;  // a loop plays when both are set and start < end
    double loopEndMs = -1;

    double showMs(double wallMs) const {
        return paused ? anchorShowMs : anchorShowMs + (wallMs - anchorWallMs) * speed;
    }
    void anchor(double showMs, double wallMs) {
        anchorShowMs = showMs;
        anchorWallMs = wallMs;
    }
    bool looping() const { return loopStartMs >= 0 && loopEndMs > loopStartMs; }
    // The music plays along only at normal speed.
    bool soundFollows() const { return !paused && speed == 1.0; }
};

}  // namespace tool
