// The setup dialog drawn with Dear ImGui at the dialog template's positions.
#include <imgui.h>

#include "shell/setup_dialog.h"

namespace shell {

namespace {

// Lays the dialog out afresh on each call, in one undecorated window covering the whole display,
// and returns the button pressed during that call, or kNone. Positions and sizes are given in
// dialog units, which dluX and dluY turn into pixels. The combo callbacks get the SetupDialog back
// as their untyped data pointer and fetch one entry's text by index. Calls belong inside an open
// ImGui frame.
void placeAt(int x, int y) {
    ImGui::SetCursorPos(ImVec2(float(dluX(x)), float(dluY(y))));
}

bool modeText(void* data, int index, const char** text) {
    *text = static_cast<SetupDialog*>(data)->displayModeTexts[index];
    return true;
}

bool multisampleEntry(void* data, int index, const char** text) {
    *text = multisampleText(static_cast<SetupDialog*>(data)->multisampleTypes[index]);
    return true;
}

}  // namespace

DialogAction drawSetupDialog(SetupDialog& dialog, void* logo) {
    // The style lives in the ImGui context and outlasts the frame, so the first call sets it for
    // all later ones.
    static bool styled = false;
    if (!styled) {
        ImGui::StyleColorsLight();
        ImGui::GetStyle().WindowRounding = 0;
        ImGui::GetStyle().WindowBorderSize = 0;
        // Slim frames, so that the check box and its label fit their 50 units.
        ImGui::GetStyle().FramePadding = ImVec2(4, 1);
        ImGui::GetStyle().ItemInnerSpacing = ImVec2(3, 3);
        ImGui::GetStyle().WindowPadding = ImVec2(0, 0);  // controls may reach the edge
        styled = true;
    }
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("Riziviz", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    DialogAction action = DialogAction::kNone;

    placeAt(5, 4);
    // A null logo just leaves its area empty: every control sets its own position, so nothing
    // shifts.
    if (logo) ImGui::Image(logo, ImVec2(float(dluX(133)), float(dluY(62))));

    placeAt(143, 4);
    ImGui::SetNextItemWidth(float(dluX(101)));
    ImGui::Combo("##modes", &dialog.displayModeSelection, modeText, &dialog,
                 dialog.displayModeCount);

    placeAt(143, 17);
    ImGui::SetNextItemWidth(float(dluX(101)));
    // Combo edits a copy, so a new pick reaches the dialog only through selectMultisample, whose
    // rule also governs "Windowed". Running before the check box is drawn, it shows its effect in
    // the same frame.
    int samples = dialog.multisampleIndex;
    if (ImGui::Combo("##samples", &samples, multisampleEntry, &dialog, dialog.multisampleCount))
        selectMultisample(dialog, samples);

    placeAt(199, 37);
    ImGui::BeginDisabled(!dialog.windowedEnabled);
    ImGui::Checkbox("Windowed", &dialog.windowedChecked);
    ImGui::EndDisabled();

    placeAt(144, 50);
    if (ImGui::Button("Start", ImVec2(float(dluX(47)), float(dluY(16)))))
        action = DialogAction::kStart;
    placeAt(196, 50);
    if (ImGui::Button("Die :(", ImVec2(float(dluX(48)), float(dluY(16)))))
        action = DialogAction::kDie;

    ImGui::End();
    return action;
}

}  // namespace shell
