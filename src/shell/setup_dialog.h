// The setup dialog "Riziviz": the display-mode list, the multisample list, the
// "Windowed" check box and the buttons "Start" and "Die :(". The list building
// and the rules between the controls are plain procedures over SetupDialog; the
// drawing (Dear ImGui, or the canvas in the intro build) only shows that state and
// reports what was pressed.
#pragma once

#include <cstdint>

#include "gfx/d3d_types.h"
#include "platform/window.h"
#include "shell/display.h"

namespace shell {

constexpr int kMaxDisplayModes = 255;
constexpr int kMaxMultisampleTypes = 16;  // "D3DMS_NONE" and types 2..16
constexpr int kModeTextBytes = 32;

// The dialog's client area: 249 x 70 dialog units of an 8-point font, where a
// unit is 3/2 pixels across and 13/8 pixels down.
constexpr int dluX(int units) {
    return units * 3 / 2;
}
constexpr int dluY(int units) {
    return units * 13 / 8;
}
constexpr int kDialogWidth = dluX(249);
constexpr int kDialogHeight = dluY(70);
constexpr int kLogoWidth = 200;
constexpr int kLogoHeight = 100;

struct SetupDialog {
    platform::DisplayMode displayModes[kMaxDisplayModes];
    char displayModeTexts[kMaxDisplayModes][kModeTextBytes];
    int displayModeCount;
    int displayModeSelection = -1;  // -1: nothing selected (an empty list)
    int32_t multisampleTypes[kMaxMultisampleTypes];
    int multisampleCount;
    int32_t multisampleIndex;
    bool windowedChecked;
    bool windowedEnabled = true;
};

extern SetupDialog setupDialog;

// Keeps the 32-bit modes, one per size (the first one seen wins), at most 255,
// each listed as "W x H", and selects the last. Modes without pixels are left out.
void buildDisplayModeList(SetupDialog& dialog, const platform::DisplayMode* modes, int count);

// "D3DMS_NONE", then each type 2..16 in order that `accepts(type, windowed)` takes
// (asked for windowed use, whatever the show will run in); selects "D3DMS_NONE".
template <class MultisampleCheck>
void buildMultisampleList(SetupDialog& dialog, const MultisampleCheck& accepts) {
    dialog.multisampleTypes[0] = 0;
    dialog.multisampleCount = 1;
    for (int t = 2; t <= 16; ++t)
        if (accepts(gfx::D3DMULTISAMPLE_TYPE(t), true))
            dialog.multisampleTypes[dialog.multisampleCount++] = t;
    dialog.multisampleIndex = 0;
}
// The check against the device's abilities (D3DFMT_A8R8G8B8 on the default adapter).
struct DeviceMultisampleCheck {
    gfx::Direct3D9* d3d;  // null: no device, no type is taken
    bool operator()(gfx::D3DMULTISAMPLE_TYPE type, bool windowed) const;
};

// Selecting a multisample entry: any type unchecks and disables "Windowed" (the
// show then runs full screen); "D3DMS_NONE" enables it again, unchecked.
void selectMultisample(SetupDialog& dialog, int index);

// The list text of a multisample type: "D3DMS_NONE", "D3DMS_2_SAMPLES" ...
const char* multisampleText(int type);

// What "Start" takes from the dialog: the windowed flag and the back-buffer size of
// the selected mode (kept as they are when nothing is selected).
void takeDialogSettings(const SetupDialog& dialog, Display& display);
gfx::D3DMULTISAMPLE_TYPE chosenMultisampleType(const SetupDialog& dialog);

enum class DialogAction { kNone, kStart, kDie };

// Draws the dialog into the current UI frame; `logo` is the logo's texture.
DialogAction drawSetupDialog(SetupDialog& dialog, void* logo);

}  // namespace shell
