// The now panel: show time, song position, scene and camera, the events and
// transitions at work, the frame-time graph and what the frame drew.
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "authoring/overlay.h"
#include "content/scene_database.h"
#include "synth/song.h"
#include "timeline/actions.h"
#include "timeline/timeline.h"

namespace tool {

namespace {

using content::scene;

constexpr float kGraphMs = 50;  // the graphs' top: three frames of 60 per second

// The longest action of an event: how long it keeps working after its time.
double eventSpanMs(const content::EventRecord& event) {
    double span = 0;
    // The count comes from the record, so it is held to the size of the actions array.
    for (int a = 0; a < std::min<int>(event.actionCount, content::kActionsPerEvent); ++a) {
        const content::EventAction& action = event.actions[a];
        // The type is checked against the table's size before it indexes it. Untimed actions add
        // nothing, so an event with no timed action has a span of 0.
        if (action.type < timeline::kActionTypeCount && timeline::kActions[action.type].timed)
            span = std::max(span, timeline::actionDurationMs(action));
    }
    return span;
}

// Relies on the events being in time order, as the walk ends at the first one later than showMs.
// An event at 10000 ms with a span of 2500 ms, seen at 11000 ms, reads "at 10.00 s, 1.5 s to go".
void listActiveEvents(double showMs) {
    int last = -1;
    for (int e = 0; e < scene.eventCount; ++e) {
        const double at = timeline::eventTimeMs(scene.events[e]);
        if (at > showMs) break;
        last = e;
        // The end is exclusive: an event with span 0 is never listed as at work, but it still
        // counts as the last event.
        if (at + eventSpanMs(scene.events[e]) <= showMs) continue;
        ImGui::BulletText("event %d at %.2f s, %.1f s to go", e, at / 1000,
                          (at + eventSpanMs(scene.events[e]) - showMs) / 1000);
    }
    // Before the first event `last` is still -1 and the line is left out.
    if (last >= 0) ImGui::TextDisabled("last event: %d", last);
}

void listTransitions() {
    const timeline::TimelineState& t = timeline::state;
    if (t.cameraSlide.active)
        ImGui::BulletText("camera slide %d -> %d", t.cameraSlide.fromCamera,
                          t.cameraSlide.toCamera);
    if (t.cameraCapture.active)
        ImGui::BulletText("camera capture: scene %d object %d", t.cameraCapture.targetScene,
                          t.cameraCapture.targetObject);
    if (t.cameraRide.active)
        ImGui::BulletText("camera ride: slot %d, segment %d of %d", t.cameraRide.slot,
                          t.cameraRide.segment, t.cameraRide.endSegment);
    // Entries below the count can be inactive, so the flag is tested as well.
    for (int i = 0; i < t.objectRideCount; ++i)
        if (t.objectRides[i].active)
            ImGui::BulletText("object ride: scene %d object %d, slot %d", t.objectRides[i].scene,
                              t.objectRides[i].object, t.objectRides[i].slot);
    for (int i = 0; i < t.objectSlideCount; ++i)
        if (t.objectSlides[i].active)
            ImGui::BulletText("object slide: scene %d object %d", t.objectSlides[i].scene,
                              t.objectSlides[i].object);
    // This table has no count: the index is itself the material that slides, so all 256 entries
    // are tested.
    for (int m = 0; m < 256; ++m)
        if (t.materialSlides[m].active)
            ImGui::BulletText("material slide %d -> %d", m, t.materialSlides[m].targetMaterial);
}

}  // namespace

void drawNowPanel(Overlay& overlay, double showMs) {
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 400), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Now", nullptr, ImGuiWindowFlags_NoSavedSettings);
    // Song time in whole rows, the fraction cut off. Dividing by 1000.0 keeps the sum in floating
    // point until then. Bar and row below are the quotient and remainder by kRowsPerPattern, both
    // counted from 0.
    const long row = long(showMs * synth::kSampleRate / (1000.0 * synth::kSamplesPerRow));
    ImGui::Text("%.3f s   bar %ld  row %ld", showMs / 1000, row / synth::kRowsPerPattern,
                row % synth::kRowsPerPattern);
    ImGui::Text("scene %d   camera %d", scene.currentScene, scene.currentCameraIndex);
    ImGui::Text("objects drawn %llu   triangles %llu", (unsigned long long)overlay.drawCalls,
                (unsigned long long)overlay.triangles);

    // historyNext is the slot to be written next, so the newest frame lies one before it. Adding
    // kFrameHistory first keeps the index from going negative: 0 gives 299.
    const int last = (overlay.historyNext + kFrameHistory - 1) % kFrameHistory;
    char caption[48];
    std::snprintf(caption, sizeof caption, "CPU %.2f ms", overlay.cpuMs[last]);
    const ImVec2 graph(ImGui::GetContentRegionAvail().x, 44);
    // With historyNext as the offset the plot starts at the oldest value and ends at the newest,
    // though the array is a ring.
    ImGui::PlotLines("##cpu", overlay.cpuMs, kFrameHistory, overlay.historyNext, caption, 0,
                     kGraphMs, graph);
    if (overlay.gpuTimed) {
        // The caption buffer can be used again, since PlotLines has finished with the text when it
        // returns.
        std::snprintf(caption, sizeof caption, "GPU %.2f ms", overlay.gpuMs[last]);
        ImGui::PlotLines("##gpu", overlay.gpuMs, kFrameHistory, overlay.historyNext, caption, 0,
                         kGraphMs, graph);
    } else {
        ImGui::TextDisabled("GPU time: not given by this GL");
    }
    if (ImGui::CollapsingHeader("at work", ImGuiTreeNodeFlags_DefaultOpen)) {
        listActiveEvents(showMs);
        listTransitions();
    }
    ImGui::End();
}

void recordFrame(Overlay& overlay, double cpuMs, double gpuMs, uint64_t drawCalls,
                 uint64_t triangles) {
    overlay.cpuMs[overlay.historyNext] = float(cpuMs);
    // An unknown time is stored as 0 and not skipped, because both graphs share one index and must
    // stay in step.
    overlay.gpuMs[overlay.historyNext] = float(std::max(gpuMs, 0.0));
    // Once set it stays set, so a later frame without a time shows as 0 in the graph and does not
    // hide it.
    overlay.gpuTimed = overlay.gpuTimed || gpuMs >= 0;
    // Moves on only after both times are stored, and wraps from 299 to 0 to overwrite the oldest
    // frame.
    overlay.historyNext = (overlay.historyNext + 1) % kFrameHistory;
    overlay.drawCalls = drawCalls;
    overlay.triangles = triangles;
}

}  // namespace tool
