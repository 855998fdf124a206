// The timeline bar: the event track's events coloured by action type and labelled
// with the scene they show, the song's sections and bar lines, the play head and
// the loop range; a click or drag seeks, buttons pause, set the loop and the speed.
#include <imgui.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "authoring/overlay.h"
#include "capture/show_runner.h"
#include "content/scene_database.h"
#include "synth/synth.h"
#include "timeline/actions.h"

namespace tool {

namespace {

using content::scene;

// The bar is stacked from the top: controls, then the event lane, then the song lane, which gets
// whatever remains of kTimelineHeight.
constexpr float kControlsHeight = 26;
constexpr float kEventLane = 54;
// A bar is one pattern long: its samples divided by the sample rate, in milliseconds. The leading
// 1000.0 keeps the calculation in floating point.
constexpr double kBarMs =
    1000.0 * synth::kRowsPerPattern * synth::kSamplesPerRow / synth::kSampleRate;

// One colour per action type.
constexpr ImU32 kActionColours[timeline::kActionTypeCount] = {
    IM_COL32(255, 255, 255, 255), IM_COL32(255, 210, 60, 255),  IM_COL32(160, 160, 160, 255),
    IM_COL32(255, 140, 40, 255),  IM_COL32(120, 220, 255, 255), IM_COL32(90, 255, 120, 255),
    IM_COL32(255, 90, 200, 255),  IM_COL32(200, 120, 255, 255), IM_COL32(60, 160, 255, 255),
    IM_COL32(255, 80, 80, 255),   IM_COL32(180, 255, 60, 255),  IM_COL32(255, 255, 140, 255),
    IM_COL32(60, 255, 220, 255),
};

// Types outside the table get grey, so callers may pass an action's type unchecked.
ImU32 actionColour(int type) {
    return type >= 0 && type < timeline::kActionTypeCount ? kActionColours[type]
                                                          : IM_COL32(128, 128, 128, 255);
}

// Bit t: track t plays something other than the rest pattern in bar `bar`.
uint16_t tracksPlaying(int bar) {
    // The order table is stored track by track: the entries of track t start at t * kOrderEntries
    // and are indexed by bar. Callers must keep the bar below kOrderEntries.
    const synth::SongTables& song = synth::synth.song;
    uint16_t playing = 0;
    // With no song loaded every bar counts as silent, so drawSong shows one dark section.
    if (!song.patternOrder) return 0;
    for (int t = 0; t < synth::kTracks; ++t)
        if (song.patternOrder[t * synth::kOrderEntries + bar] != 0) playing |= uint16_t(1u << t);
    return playing;
}

// Whether `c` was typed this frame (as text: the key's place on the keyboard does
// not matter).
bool typed(char c) {
    const ImVector<ImWchar>& queue = ImGui::GetIO().InputQueueCharacters;
    return std::find(queue.begin(), queue.end(), ImWchar(c)) != queue.end();
}

// Draws each event as a thin vertical line with one coloured tick per action. The scene label is
// left out when it would run into the previous one, which relies on the events being in time
// order.
void drawEvents(ImDrawList* draw, ImVec2 origin, float width) {
    float lastLabelEnd = -1;
    for (int e = 0; e < scene.eventCount; ++e) {
        const content::EventRecord& event = scene.events[e];
        const float x = origin.x + barX(timeline::eventTimeMs(event), width);
        // The recorded count is capped at the size of the action array, so the loop cannot read
        // past it.
        const int actions = std::min<int>(event.actionCount, content::kActionsPerEvent);
        int shown = -1;
        for (int a = 0; a < actions; ++a) {
            const content::EventAction& action = event.actions[a];
            // Eight rows, 5 pixels apart: the last tick ends at 14 + 35 + 4 = 53, just inside the
            // 54 pixel lane. A ninth action would return to the first row.
            const float y = origin.y + 14 + float(a % 8) * 5;
            draw->AddRectFilled(ImVec2(x - 1, y), ImVec2(x + 2, y + 4), actionColour(action.type));
            // The type is checked before it indexes the table. Scene changes are recognised by
            // their handler, and when an event has several, the last one supplies the label.
            if (action.type < timeline::kActionTypeCount &&
                timeline::kActions[action.type].run == timeline::setScene)
                shown = action.param0;
        }
        draw->AddLine(ImVec2(x, origin.y + 12), ImVec2(x, origin.y + kEventLane),
                      IM_COL32(255, 255, 255, 60));
        if (shown >= 0 && x > lastLabelEnd) {
            char label[16];
            std::snprintf(label, sizeof label, "S%d", shown);
            draw->AddText(ImVec2(x + 2, origin.y), IM_COL32(255, 255, 255, 230), label);
            lastLabelEnd = x + ImGui::CalcTextSize(label).x + 6;
        }
    }
}

void drawSong(ImDrawList* draw, ImVec2 origin, float width, float height) {
    // Sections: runs of bars in which the same tracks play.
    int start = 0;
    // Goes one step past the last bar so that the final section is closed and drawn too. If bars 0
    // to 3 share one set of tracks and bar 4 differs, the pass at bar 4 fills 0 to 4 and starts
    // the next section there.
    for (int bar = 1; bar <= synth::kOrderEntries; ++bar) {
        // The bound is tested first, so the extra pass never looks up a bar beyond the table.
        if (bar < synth::kOrderEntries && tracksPlaying(bar) == tracksPlaying(start)) continue;
        const float x0 = origin.x + barX(start * kBarMs, width);
        const float x1 = origin.x + barX(bar * kBarMs, width);
        const int tracks = std::popcount(tracksPlaying(start));
        // More tracks give a brighter section: 5 tracks give red 100 and blue 160. The mask holds
        // at most 16 tracks, which gives 232 and 248, still within a colour byte.
        const ImU32 fill = tracks == 0 ? IM_COL32(30, 30, 30, 200)
                                       : IM_COL32(40 + 12 * tracks, 70, 120 + 8 * tracks, 200);
        draw->AddRectFilled(ImVec2(x0, origin.y), ImVec2(x1, origin.y + height), fill);
        start = bar;
    }
    // Drawn after the sections so that the lines lie on top. Every fourth bar gets a full-height
    // line and a number, the others half height; the line at the end has no number.
    for (int bar = 0; bar <= synth::kOrderEntries; ++bar) {
        const float x = origin.x + barX(bar * kBarMs, width);
        const bool fourth = bar % 4 == 0;
        draw->AddLine(ImVec2(x, origin.y + (fourth ? 0 : height / 2)), ImVec2(x, origin.y + height),
                      IM_COL32(255, 255, 255, fourth ? 160 : 70));
        if (fourth && bar < synth::kOrderEntries) {
            char label[8];
            std::snprintf(label, sizeof label, "%d", bar);
            draw->AddText(ImVec2(x + 2, origin.y + 1), IM_COL32(255, 255, 255, 200), label);
        }
    }
}

// Speed and loop are written straight into the clock, while pausing is only requested through
// `out`, leaving the clock's anchor to the caller.
void drawControls(PlayClock& clock, double showMs, OverlayRequests& out) {
    ImGui::SetCursorPos(ImVec2(6, 3));
    if (ImGui::Button(clock.paused ? "Play" : "Pause", ImVec2(52, 0))) out.togglePause = true;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(140);
    float speed = float(clock.speed);
    // The slider moves a float copy, which is then rounded to quarters: 1.37 * 4 = 5.48 rounds to
    // 5, giving 1.25.
    if (ImGui::SliderFloat("speed", &speed, float(kMinSpeed), float(kMaxSpeed), "%.2fx")) {
        // Steps of a quarter: the speeds an author compares.
        clock.speed = std::clamp(std::round(double(speed) * 4) / 4, kMinSpeed, kMaxSpeed);
        // The caller has to know, because show time is scaled from the anchor: 4000 ms of wall
        // time after an anchor at 0, going from 1x to 2x would make the clock read 8000 instead of
        // 4000.
        out.speedChanged = true;
    }
    ImGui::SameLine();
    // A new start at or after the current end drops the end, so the range is never reversed. With
    // a loop of 10 to 20 s, pressing A at 25 s leaves only the start, and looping() is false until
    // B is set.
    if (ImGui::Button("A") || typed('[')) {
        clock.loopStartMs = showMs;
        if (clock.loopEndMs <= showMs) clock.loopEndMs = -1;
    }
    ImGui::SameLine();
    // The mirror case: an end at or before the start drops the start.
    if (ImGui::Button("B") || typed(']')) {
        clock.loopEndMs = showMs;
        if (clock.loopStartMs >= showMs) clock.loopStartMs = -1;
    }
    ImGui::SameLine();
    if (ImGui::Button("no loop")) clock.loopStartMs = clock.loopEndMs = -1;
    ImGui::SameLine();
    if (clock.looping())
        ImGui::Text("loop %.2f - %.2f s", clock.loopStartMs / 1000, clock.loopEndMs / 1000);
    else
        ImGui::TextDisabled("loop: A, B or [ and ]");
    ImGui::SameLine();
    ImGui::TextDisabled("  Tab: hide   space: pause");
}

}  // namespace

// Turns a pixel offset in the bar into a show time on the 60 per second grid. At width 1000, x = 1
// is 0.138 s, nearest to frame 8, so the result is 133 ms. The clamp matters for drags that leave
// the bar.
double barTimeMs(float x, float width) {
    const double seconds = std::clamp(double(x) / width, 0.0, 1.0) * kShowEndSeconds;
    return gridTimeMs(60, nearestGridFrame(seconds, 60));
}

// The opposite mapping, relative to the bar's left edge, without snapping or clamping: at width
// 1380, 10000 ms lies at 100.
float barX(double ms, float width) {
    return float(ms / (kShowEndSeconds * 1000.0) * width);
}

// Paints in layers, with events and song first, then the loop range and the play head, and handles
// the mouse last. Seeks are only requested through `out`; the drag state lives in the overlay
// between frames.
void drawTimelineBar(Overlay& overlay, PlayClock& clock, double showMs, OverlayRequests& out) {
    const float width = float(overlay.width);
    ImGui::SetNextWindowPos(ImVec2(0, float(overlay.height) - kTimelineHeight));
    ImGui::SetNextWindowSize(ImVec2(width, kTimelineHeight));
    // The padding is read when the window begins, so it is pushed before Begin and popped right
    // after, leaving other windows with their own.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("Timeline", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar();
    drawControls(clock, showMs, out);

    const ImVec2 window = ImGui::GetWindowPos();
    const ImVec2 lanes(window.x, window.y + kControlsHeight);
    const float songHeight = kTimelineHeight - kControlsHeight - kEventLane;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    drawEvents(draw, lanes, width);
    drawSong(draw, ImVec2(lanes.x, lanes.y + kEventLane), width, songHeight);

    if (clock.looping())
        draw->AddRectFilled(
            ImVec2(lanes.x + barX(clock.loopStartMs, width), lanes.y),
            ImVec2(lanes.x + barX(clock.loopEndMs, width), window.y + kTimelineHeight),
            IM_COL32(255, 220, 0, 50));
    const float head = lanes.x + barX(showMs, width);
    draw->AddLine(ImVec2(head, lanes.y), ImVec2(head, window.y + kTimelineHeight),
                  IM_COL32(255, 40, 40, 255), 2);

    // The whole lane area seeks: a click at once, a drag on release (each seek
    // replays the show up to its time).
    ImGui::SetCursorScreenPos(lanes);
    // The lanes are only painted, so this invisible item is what receives the mouse. It stays
    // active while the button is held, even outside the bar.
    ImGui::InvisibleButton("bar", ImVec2(width, kEventLane + songHeight));
    const float mouseX = ImGui::GetIO().MousePos.x - lanes.x;
    if (ImGui::IsItemActivated()) {
        out.seekMs = barTimeMs(mouseX, width);
        // Remembered so that the release can tell a click from a drag.
        overlay.pressMs = int(out.seekMs);
    }
    // Also runs on the frame of the press, so dragMs is set before any release is handled.
    if (ImGui::IsItemActive()) {
        overlay.dragMs = int(barTimeMs(mouseX, width));
        draw->AddLine(ImVec2(lanes.x + barX(overlay.dragMs, width), lanes.y),
                      ImVec2(lanes.x + barX(overlay.dragMs, width), window.y + kTimelineHeight),
                      IM_COL32(255, 160, 160, 200));
    }
    if (ImGui::IsItemDeactivated()) {
        // A plain click ends on the time it began with and was already sought, so it is not
        // replayed twice. Pressing at 4000 and releasing at 6000 seeks to 6000.
        if (overlay.dragMs != overlay.pressMs) out.seekMs = overlay.dragMs;
        overlay.dragMs = overlay.pressMs = -1;
    }
    if (ImGui::IsItemHovered()) {
        const double ms = barTimeMs(mouseX, width);
        ImGui::BeginTooltip();
        ImGui::Text("%.2f s  bar %d", ms / 1000, int(ms / kBarMs));
        for (int e = 0; e < scene.eventCount; ++e) {
            const content::EventRecord& event = scene.events[e];
            // Compared in pixels rather than time, so events crowded together at this scale are
            // all listed.
            if (std::fabs(barX(timeline::eventTimeMs(event), width) - mouseX) > 3) continue;
            ImGui::Separator();
            ImGui::Text("event %d at %.3f s", e, timeline::eventTimeMs(event) / 1000);
            for (int a = 0; a < std::min<int>(event.actionCount, content::kActionsPerEvent); ++a) {
                const content::EventAction& action = event.actions[a];
                const char* name = action.type < timeline::kActionTypeCount
                                       ? timeline::kActions[action.type].name
                                       : "?";
                ImGui::TextColored(ImColor(actionColour(action.type)), "%s %d %d %d", name,
                                   action.param0, action.param1, action.param2);
            }
        }
        ImGui::EndTooltip();
    }
    ImGui::End();
}

}  // namespace tool
