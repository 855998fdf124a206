// The intro build's canvas dialog: pointer presses and releases on its controls, the
// drop-down lists and their scrolling, and what it paints.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/ui_canvas.h"
#include "shell/setup_dialog.h"
#include "texgen/generator.h"

namespace {

using shell::DialogAction;
using shell::dluX;
using shell::dluY;

struct CanvasDialogTest : testing::Test {
    std::vector<uint32_t> pixels =
        std::vector<uint32_t>(shell::kDialogWidth * shell::kDialogHeight);
    shell::SetupDialog dialog{};

    void SetUp() override {
        platform::uiCanvas() = platform::UiCanvas{
            pixels.data(), shell::kDialogWidth, shell::kDialogHeight, -1, -1, false, false, 0};
        platform::DisplayMode modes[20];
        for (int i = 0; i < 20; ++i) modes[i] = {640 + 16 * i, 480, 32, 60};
        shell::buildDisplayModeList(dialog, modes, 20);  // selects the last, 944 x 480
        shell::buildMultisampleList(dialog, [](gfx::D3DMULTISAMPLE_TYPE type, bool) {
            return type == gfx::D3DMULTISAMPLE_TYPE(4);
        });
        // A title font whose every glyph is solid, so that texts show as ink.
        for (int i = texgen::kFontHeader; i < texgen::kFontBytes; ++i)
            texgen::gen.fontData[i] = 0xFF;
    }
    void TearDown() override { platform::uiCanvas() = platform::UiCanvas{}; }

    // One frame with what the pointer did since the last one.
    DialogAction frame(int x, int y, bool pressed, bool released, int wheel = 0) {
        platform::UiCanvas& c = platform::uiCanvas();
        c.pointerX = x;
        c.pointerY = y;
        c.pressed = pressed;
        c.released = released;
        c.wheel = wheel;
        return shell::drawSetupDialog(dialog, nullptr);
    }
    DialogAction click(int x, int y) { return frame(x, y, true, true); }
    uint32_t at(int x, int y) const { return pixels[y * shell::kDialogWidth + x]; }
};

// Centres of the controls (the dialog template's positions).
const int kStartX = dluX(144) + 20, kStartY = dluY(50) + 10;
const int kDieX = dluX(196) + 20, kDieY = kStartY;
const int kWindowedX = dluX(199) + 5, kWindowedY = dluY(37) + 6;
const int kModesX = dluX(143) + 20, kModesY = dluY(4) + 6;
const int kSamplesX = kModesX, kSamplesY = dluY(17) + 6;
// Row r of a list opened from a box at y: rows of 14 pixels below the box.
int rowY(int boxTop, int r) {
    return boxTop + 14 + 14 * r + 7;
}

TEST_F(CanvasDialogTest, ButtonsActWhenPressedAndReleasedOnThem) {
    EXPECT_EQ(click(kStartX, kStartY), DialogAction::kStart);
    EXPECT_EQ(click(kDieX, kDieY), DialogAction::kDie);
    // Pressed on Start, released elsewhere (or the other way round): nothing.
    EXPECT_EQ(frame(kStartX, kStartY, true, false), DialogAction::kNone);
    EXPECT_EQ(frame(kDieX, kDieY, false, true), DialogAction::kNone);
    EXPECT_EQ(frame(5, 5, true, false), DialogAction::kNone);
    EXPECT_EQ(frame(kStartX, kStartY, false, true), DialogAction::kNone);
}

TEST_F(CanvasDialogTest, WindowedTogglesOnlyWhileEnabled) {
    click(kWindowedX, kWindowedY);
    EXPECT_TRUE(dialog.windowedChecked);
    click(kWindowedX, kWindowedY);
    EXPECT_FALSE(dialog.windowedChecked);
    dialog.windowedEnabled = false;
    click(kWindowedX, kWindowedY);
    EXPECT_FALSE(dialog.windowedChecked);
}

TEST_F(CanvasDialogTest, ModeListOpensAtTheSelectionScrollsAndPicksTheRowPressed) {
    const int top = dluY(4);
    click(kModesX, kModesY);  // opens with the selected (last) mode in view
    // Six rows fit below the box: the list shows modes 14..19, so row 0 is mode 14.
    click(kModesX, rowY(top, 0));
    EXPECT_EQ(dialog.displayModeSelection, 14);
    click(kModesX, kModesY);
    frame(kModesX, rowY(top, 2), false, false, 3);  // wheel towards the user: down
    click(kModesX, rowY(top, 2));
    EXPECT_EQ(dialog.displayModeSelection, 13) << "scrolled to 11, row 2";
    click(kModesX, kModesY);
    frame(kModesX, rowY(top, 0), false, false, 100);  // far up: stops at the first entry
    click(kModesX, rowY(top, 0));
    EXPECT_EQ(dialog.displayModeSelection, 0);
    click(kModesX, kModesY);
    frame(kModesX, rowY(top, 0), false, false, -100);  // far down: stops at the last page
    click(kModesX, rowY(top, 5));
    EXPECT_EQ(dialog.displayModeSelection, 19);
}

TEST_F(CanvasDialogTest, PressOutsideAnOpenListOnlyClosesIt) {
    click(kModesX, kModesY);
    EXPECT_EQ(click(kStartX, kStartY), DialogAction::kNone);
    EXPECT_EQ(dialog.displayModeSelection, 19);
    EXPECT_EQ(click(kStartX, kStartY), DialogAction::kStart);
}

TEST_F(CanvasDialogTest, MultisampleEntryTakesWindowedAway) {
    dialog.windowedChecked = true;
    click(kSamplesX, kSamplesY);
    click(kSamplesX, rowY(dluY(17), 1));  // "D3DMS_4_SAMPLES"
    EXPECT_EQ(shell::chosenMultisampleType(dialog), gfx::D3DMULTISAMPLE_TYPE(4));
    EXPECT_FALSE(dialog.windowedChecked);
    EXPECT_FALSE(dialog.windowedEnabled);
    // The list has two entries: below them nothing is picked, the list just closes.
    click(kSamplesX, kSamplesY);
    click(kSamplesX, rowY(dluY(17), 4));
    EXPECT_EQ(dialog.multisampleIndex, 1);
    click(kSamplesX, kSamplesY);
    click(kSamplesX, rowY(dluY(17), 0));
    EXPECT_TRUE(dialog.windowedEnabled);
}

TEST_F(CanvasDialogTest, PaintsTheWholeCanvasWithControlsAndTexts) {
    const uint32_t kFace = 0xFFD4D1C7, kInk = 0xFF000000;
    std::fill(pixels.begin(), pixels.end(), 0x12345678u);
    frame(-1, -1, false, false);
    for (uint32_t p : pixels) ASSERT_NE(p, 0x12345678u) << "a pixel left unpainted";
    EXPECT_EQ(at(2, 2), kFace);
    // Solid glyphs: the Start label's first cell is ink, the box around it is not.
    const int labelX = dluX(144) + (dluX(47) - 5 * 7) / 2, labelY = dluY(50) + (dluY(16) - 8) / 2;
    EXPECT_EQ(at(labelX + 3, labelY + 3), kInk);
    EXPECT_NE(at(dluX(144) + 2, dluY(50) + 2), kInk);
    // The disabled check box's label is grey, not ink.
    dialog.windowedEnabled = false;
    frame(-1, -1, false, false);
    EXPECT_NE(at(dluX(199) + 12 + 4 + 3, dluY(37) + 3 + 3), kInk);
}

}  // namespace
