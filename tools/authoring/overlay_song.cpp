// The song panel: mute and solo per track, and the level of every track and of
// the master at the show time.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "authoring/overlay.h"

namespace tool {

namespace {

// A peak level as a bar: -48 dB to 0 dB.
void meter(float level, float width) {
    // The level is a linear amplitude. Zero has no logarithm, so silence takes -100, which lies
    // below the bar's -48 floor and draws an empty bar.
    const float db = level > 0 ? 20 * std::log10(level) : -100;
    // Half amplitude is about -6 dB, so (-6 + 48) / 48 fills 0.87 of the width. The clamp keeps
    // levels above 1 inside the bar.
    const float fill = std::clamp((db + 48) / 48, 0.0f, 1.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float height = ImGui::GetFrameHeight() - 6;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(at.x, at.y + 3), ImVec2(at.x + width, at.y + 3 + height),
                        IM_COL32(40, 40, 40, 255));
    const ImU32 colour = level >= 1 ? IM_COL32(255, 60, 60, 255)
                         : db > -6  ? IM_COL32(255, 200, 40, 255)
                                    : IM_COL32(60, 220, 90, 255);
    draw->AddRectFilled(ImVec2(at.x, at.y + 3), ImVec2(at.x + width * fill, at.y + 3 + height),
                        colour);
    // Draw list calls do not move the layout cursor, so this reserves the space the bar was
    // painted in.
    ImGui::Dummy(ImVec2(width, ImGui::GetFrameHeight()));
}

}  // namespace

void drawSongPanel(Overlay& overlay, double showMs, OverlayRequests& out) {
    MixingDesk* desk = overlay.desk;
    // Without a desk there are no levels or mute bits to show, and the requests stay untouched.
    if (!desk) {
        ImGui::TextDisabled("no song render");
        return;
    }
    // Negative times become 0 before the cast, since converting a negative double to an unsigned
    // integer is undefined.
    const uint32_t frame = uint32_t(std::max(0.0, showMs) * synth::kSampleRate / 1000);
    const uint16_t audible = audibleTracks(desk->muted, desk->soloed);
    for (int t = 0; t < synth::kTracks; ++t) {
        // The "M" and "S" labels repeat on each row; the track number keeps their widget IDs
        // apart.
        ImGui::PushID(t);
        const uint16_t bit = uint16_t(1u << t);
        bool mute = desk->muted & bit, solo = desk->soloed & bit;
        ImGui::Text("track %2d", t);
        ImGui::SameLine();
        if (ImGui::Checkbox("M", &mute)) {
            // The checkbox changed only the local bool, so the track's bit is flipped here in the
            // desk's mask; the other tracks keep theirs.
            desk->muted ^= bit;
            out.mixChanged = true;
        }
        ImGui::SameLine();
        if (ImGui::Checkbox("S", &solo)) {
            desk->soloed ^= bit;
            out.mixChanged = true;
        }
        ImGui::SameLine();
        ImGui::BeginDisabled(!(audible & bit));
        meter(meterLevel(*desk, t, frame), ImGui::GetContentRegionAvail().x);
        ImGui::EndDisabled();
        ImGui::PopID();
    }
    ImGui::Text("master   ");
    ImGui::SameLine();
    meter(meterLevel(*desk, synth::kMasterBlock, frame), ImGui::GetContentRegionAvail().x);
    if (desk->running.load() && synth::framesWritten.load() < synth::kFrames)
        ImGui::TextDisabled("rendering the song: %.0f s",
                            synth::framesWritten.load() / double(synth::kSampleRate));
    ImGui::TextDisabled("music plays at 1x only; other speeds are silent");
}

}  // namespace tool
