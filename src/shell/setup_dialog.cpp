/*
 * Turns the platform's display modes into the dialog's list, answers which multisample types the
 * device takes, and carries the final choices over to the device settings. The procedures work on
 * the SetupDialog passed in, so its lists must be built before a selection is made or "Start"
 * reads them. An index outside a list changes nothing or falls back to no multisampling.
 */
#include "shell/setup_dialog.h"

#include <cstdio>

namespace shell {

SetupDialog setupDialog;

namespace {

// Indexed by multisample type. Type 1 is null because buildMultisampleList offers only 0 and
// 2..16; multisampleText gives it an empty text.
const char* const kMultisampleTexts[17] = {
    "D3DMS_NONE",       nullptr,
    "D3DMS_2_SAMPLES",  "D3DMS_3_SAMPLES",
    "D3DMS_4_SAMPLES",  "D3DMS_5_SAMPLES",
    "D3DMS_6_SAMPLES",  "D3DMS_7_SAMPLES",
    "D3DMS_8_SAMPLES",  "D3DMS_9_SAMPLES",
    "D3DMS_10_SAMPLES", "D3DMS_11_SAMPLES",
    "D3DMS_12_SAMPLES", "D3DMS_13_SAMPLES",
    "D3DMS_14_SAMPLES", "D3DMS_15_SAMPLES",
    "D3DMS_16_SAMPLES",
};

}  // namespace

void buildDisplayModeList(SetupDialog& dialog, const platform::DisplayMode* modes, int count) {
    dialog.displayModeCount = 0;
    for (int i = 0; i < count && dialog.displayModeCount < kMaxDisplayModes; ++i) {
        const platform::DisplayMode& mode = modes[i];
        // An empty mode (as a display without a screen reports) cannot hold a back buffer.
        if (mode.bitsPerPixel != 32 || mode.width <= 0 || mode.height <= 0) continue;
        bool seen = false;
        // Only the size is compared, so 800 x 600 listed twice gives one entry.
        for (int k = 0; k < dialog.displayModeCount && !seen; ++k)
            seen = dialog.displayModes[k].width == mode.width &&
                   dialog.displayModes[k].height == mode.height;
        if (seen) continue;
        const int n = dialog.displayModeCount++;
        dialog.displayModes[n] = mode;
        std::snprintf(dialog.displayModeTexts[n], kModeTextBytes, "%d x %d", mode.width,
                      mode.height);
    }
    // With no mode kept this is -1, the value for nothing selected.
    dialog.displayModeSelection = dialog.displayModeCount - 1;
}

bool DeviceMultisampleCheck::operator()(gfx::D3DMULTISAMPLE_TYPE type, bool windowed) const {
    gfx::DWORD quality = 0;
    // A null d3d ends the test early, which leaves "D3DMS_NONE" as the only entry.
    return d3d && d3d->CheckDeviceMultiSampleType(gfx::D3DADAPTER_DEFAULT, gfx::D3DDEVTYPE_HAL,
                                                  gfx::D3DFMT_A8R8G8B8, windowed ? 1 : 0, type,
                                                  &quality) == gfx::D3D_OK;
}

void selectMultisample(SetupDialog& dialog, int index) {
    if (index < 0 || index >= dialog.multisampleCount) return;
    dialog.multisampleIndex = index;
    if (index > 0) {
        dialog.windowedChecked = false;
        dialog.windowedEnabled = false;
    } else {
        dialog.windowedEnabled = true;
    }
}

const char* multisampleText(int type) {
    return type >= 0 && type <= 16 && kMultisampleTexts[type] ? kMultisampleTexts[type] : "";
}

void takeDialogSettings(const SetupDialog& dialog, Display& display) {
    // Set before the selection is tested, so the flag is taken even when the mode list is empty.
    display.windowed = dialog.windowedChecked ? 1 : 0;
    const int selected = dialog.displayModeSelection;
    if (selected < 0 || selected >= dialog.displayModeCount) return;
    display.backBufferWidth = dialog.displayModes[selected].width;
    display.backBufferHeight = dialog.displayModes[selected].height;
}

gfx::D3DMULTISAMPLE_TYPE chosenMultisampleType(const SetupDialog& dialog) {
    const int index = dialog.multisampleIndex;
    if (index < 0 || index >= dialog.multisampleCount) return gfx::D3DMULTISAMPLE_NONE;
    return gfx::D3DMULTISAMPLE_TYPE(dialog.multisampleTypes[index]);
}

}  // namespace shell
