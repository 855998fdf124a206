/*
 * Lays out one overlay frame: timeline bar and now panel, a tabbed inspector at the right, an
 * error panel while there is an error text, and last the selected object's outline. The panels
 * share the Overlay; the timeline bar and the song panel also get the one OverlayRequests that is
 * returned for the caller to act on. An ImGui frame must already have begun.
 */
#include "authoring/overlay.h"

#include <imgui.h>

namespace tool {

namespace {

constexpr float kPanelWidth = 340;

void drawErrorPanel(const Overlay& overlay) {
    // The pivot (0.5, 0) puts the window's top centre at this point, so it stays centred whatever
    // width the message gives it.
    ImGui::SetNextWindowPos(ImVec2(float(overlay.width) / 2, 8), ImGuiCond_Always, ImVec2(0.5f, 0));
    ImGui::SetNextWindowBgAlpha(0.9f);
    // Red all over, title bar included: it must not pass unseen.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(110, 10, 10, 255));
    ImGui::PushStyleColor(ImGuiCol_TitleBg, IM_COL32(150, 20, 20, 255));
    ImGui::PushStyleColor(ImGuiCol_TitleBgActive, IM_COL32(150, 20, 20, 255));
    ImGui::Begin("Reload failed", nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse);
    ImGui::TextUnformatted(overlay.error.c_str());
    ImGui::TextDisabled("the last good show plays on");
    ImGui::End();
    // Must match the three pushes above, or the red would leak into later windows.
    ImGui::PopStyleColor(3);
}

}  // namespace

OverlayRequests drawOverlay(Overlay& overlay, PlayClock& clock, double showMs) {
    OverlayRequests out;
    drawTimelineBar(overlay, clock, showMs, out);
    drawNowPanel(overlay, showMs);

    // A picture 720 high leaves 720 - 112 - 16 = 592, clear of the timeline bar.
    const float top = 8, height = float(overlay.height) - kTimelineHeight - 2 * top;
    ImGui::SetNextWindowPos(ImVec2(float(overlay.width) - kPanelWidth - 8, top),
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(kPanelWidth, height), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.8f);
    ImGui::Begin("Inspect", nullptr, ImGuiWindowFlags_NoSavedSettings);
    if (ImGui::BeginTabBar("tabs")) {
        if (ImGui::BeginTabItem("Song")) {
            drawSongPanel(overlay, showMs, out);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Objects")) {
            drawObjectPanel(overlay);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Textures")) {
            drawTexturePanel(overlay);
            ImGui::EndTabItem();
        }
        // Called only when BeginTabBar returned true, whereas End below is due whatever Begin
        // returned.
        ImGui::EndTabBar();
    }
    ImGui::End();

    if (!overlay.error.empty()) drawErrorPanel(overlay);
    outlineSelectedObject(overlay);
    return out;
}

}  // namespace tool
