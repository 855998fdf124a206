// The setup dialog's lists and rules, without a window.
#include "shell/setup_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::DisplayMode;
using shell::SetupDialog;

// Copies only the first displayModeCount rows, so slots past the count play no part, and turns
// them into strings so that the tests compare text rather than addresses.
std::vector<std::string> modeTexts(const SetupDialog& d) {
    return {d.displayModeTexts, d.displayModeTexts + d.displayModeCount};
}

// Seven modes shrink to three. The 32-bit 800 x 600 comes after 1024 x 768 in the input and stays
// there in the list, so building the list filters but does not sort.
TEST(SetupDialogTest, DisplayModesKeep32BitSizesOnceAndSelectTheLast) {
    const DisplayMode modes[] = {
        {640, 480, 32, 60},  {640, 480, 32, 75},   // same size, other refresh: one entry
        {800, 600, 16, 60},                        // not 32-bit
        {1024, 768, 32, 60}, {0, 0, 32, 0},        // an empty mode (no screen)
        {800, 600, 32, 0},   {1024, 768, 32, 85},  // first seen wins
    };
    SetupDialog d{};
    shell::buildDisplayModeList(d, modes, int(std::size(modes)));
    EXPECT_EQ(modeTexts(d), (std::vector<std::string>{"640 x 480", "1024 x 768", "800 x 600"}));
    // The texts carry no refresh rate, so only this field shows which duplicate was kept: 60 and
    // not 75 here, 60 and not 85 for the next entry.
    EXPECT_EQ(d.displayModes[0].refreshRate, 60);
    EXPECT_EQ(d.displayModes[1].refreshRate, 60);
    EXPECT_EQ(d.displayModeSelection, 2);
}

// The video system lists the largest mode first; ordered by size, the dialog's
// default (the last entry) is the largest 32-bit mode, whatever the input order.
TEST(SetupDialogTest, ModesOrderedBySizeMakeTheLargestTheDefault) {
    const std::vector<DisplayMode> asReported = {
        {1920, 1080, 32, 60}, {1920, 1080, 24, 60}, {1280, 1024, 32, 75}, {1280, 1024, 32, 60},
        {1280, 720, 32, 60},  {1024, 768, 32, 60},  {640, 480, 32, 60},
    };
    // Each reported mode appears once. The 60 Hz 1280 x 1024 now precedes the 75 Hz one, which
    // must not alter the texts.
    const std::vector<DisplayMode> shuffled = {asReported[5], asReported[0], asReported[6],
                                               asReported[3], asReported[1], asReported[4],
                                               asReported[2]};
    // Each list is taken by value because the ordering works in place, while the elements of a
    // braced list are const.
    for (std::vector<DisplayMode> modes : {asReported, shuffled}) {
        platform::orderModesBySize(modes.data(), int(modes.size()));
        SetupDialog d{};
        shell::buildDisplayModeList(d, modes.data(), int(modes.size()));
        EXPECT_EQ(modeTexts(d), (std::vector<std::string>{"640 x 480", "1024 x 768", "1280 x 720",
                                                          "1280 x 1024", "1920 x 1080"}));
        EXPECT_STREQ(d.displayModeTexts[d.displayModeSelection], "1920 x 1080");
    }
    // One size keeps the reported order, so the first of them still wins.
    std::vector<DisplayMode> modes = asReported;
    // After ordering, 640 x 480, 1024 x 768 and 1280 x 720 fill indexes 0 to 2, so the two 1280 x
    // 1024 modes land at 3 and 4. The sort has to be stable for 75 Hz to stay ahead of 60 Hz.
    platform::orderModesBySize(modes.data(), int(modes.size()));
    EXPECT_EQ(modes[3].refreshRate, 75);
    EXPECT_EQ(modes[4].refreshRate, 60);
}

TEST(SetupDialogTest, AtMost255ModesAreListed) {
    std::vector<DisplayMode> modes;
    // The widths run from 100 to 399, all different, so no entry is lost as a duplicate and only
    // the limit can shorten the list.
    for (int i = 0; i < 300; ++i) modes.push_back({100 + i, 100, 32, 60});
    SetupDialog d{};
    shell::buildDisplayModeList(d, modes.data(), int(modes.size()));
    EXPECT_EQ(d.displayModeCount, 255);
    EXPECT_EQ(d.displayModeSelection, 254);
    // The default is the last mode listed, not the last one passed in: index 254 holds width 100 +
    // 254 = 354.
    EXPECT_STREQ(d.displayModeTexts[254], "354 x 100");
}

TEST(SetupDialogTest, NoUsableModeKeeps800x600) {
    const DisplayMode modes[] = {{0, 0, 32, 0}, {1024, 768, 24, 60}};
    // Count 0 offers nothing to look at; count 2 offers one empty mode and one 24-bit mode, both
    // rejected. The two ways to an empty list must end alike.
    for (int count : {0, 2}) {
        SetupDialog d{};
        shell::buildDisplayModeList(d, modes, count);
        EXPECT_EQ(d.displayModeCount, 0);
        // The usual "last entry" rule gives 0 - 1 = -1 here, which means no selection and must not
        // be used as an index when the settings are taken.
        EXPECT_EQ(d.displayModeSelection, -1);
        shell::Display display;
        shell::takeDialogSettings(d, display);
        EXPECT_EQ(display.backBufferWidth, 800);
        EXPECT_EQ(display.backBufferHeight, 600);
    }
}

TEST(SetupDialogTest, StartTakesTheSelectedModeAndTheCheckBox) {
    const DisplayMode modes[] = {{640, 480, 32, 60}, {1280, 720, 32, 60}};
    SetupDialog d{};
    shell::buildDisplayModeList(d, modes, 2);
    shell::Display display;
    // Set beforehand so that the 0 expected below proves the unchecked box is written, not just
    // left alone.
    display.windowed = 1;
    shell::takeDialogSettings(d, display);  // the defaults: last mode, full screen
    EXPECT_EQ(display.backBufferWidth, 1280);
    EXPECT_EQ(display.backBufferHeight, 720);
    EXPECT_EQ(display.windowed, 0);
    d.displayModeSelection = 0;
    d.windowedChecked = true;
    // The same Display is used again, so the 1280 and the 0 from the first call have to be
    // overwritten.
    shell::takeDialogSettings(d, display);
    EXPECT_EQ(display.backBufferWidth, 640);
    EXPECT_EQ(display.windowed, 1);
}

TEST(SetupDialogTest, MultisampleListAsksForWindowedUseOfTypes2To16) {
    std::vector<int> asked;
    bool alwaysWindowed = true;
    SetupDialog d{};
    // A leftover selection, which building the list must put back to 0, the entry without
    // multisampling.
    d.multisampleIndex = 3;
    shell::buildMultisampleList(d, [&](gfx::D3DMULTISAMPLE_TYPE type, bool windowed) {
        asked.push_back(int(type));
        // One call with windowed false makes this false for good, so a single check after the loop
        // covers all fifteen calls.
        alwaysWindowed = alwaysWindowed && windowed;
        return type == 2 || type == 4 || type == 8 || type == 16;
    });
    std::vector<int> all;
    for (int t = 2; t <= 16; ++t) all.push_back(t);
    EXPECT_EQ(asked, all);
    EXPECT_TRUE(alwaysWindowed);
    ASSERT_EQ(d.multisampleCount, 5);
    // Type 0 heads the list although the callback is not asked about it; the four accepted types
    // follow in ascending order.
    const int expected[] = {0, 2, 4, 8, 16};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.multisampleTypes[i], expected[i]);
    EXPECT_EQ(d.multisampleIndex, 0);
    EXPECT_STREQ(shell::multisampleText(0), "D3DMS_NONE");
    // The text goes by type, not by list position: 4 names four samples, while index 4 of this
    // list holds type 16.
    EXPECT_STREQ(shell::multisampleText(4), "D3DMS_4_SAMPLES");
    EXPECT_STREQ(shell::multisampleText(16), "D3DMS_16_SAMPLES");
}

TEST(SetupDialogTest, AMultisampleTypeTakesWindowedAwayAndNoneGivesItBackUnchecked) {
    SetupDialog d{};
    // Accepting types up to 4 gives the list 0, 2, 3, 4, so index 2 below means type 3. Index and
    // type differ on purpose.
    shell::buildMultisampleList(d, [](gfx::D3DMULTISAMPLE_TYPE t, bool) { return t <= 4; });
    d.windowedChecked = true;
    shell::selectMultisample(d, 2);
    EXPECT_FALSE(d.windowedChecked);
    EXPECT_FALSE(d.windowedEnabled);
    EXPECT_EQ(shell::chosenMultisampleType(d), 3u);
    // Going back to no multisampling enables the box again but does not restore the tick it had
    // before.
    shell::selectMultisample(d, 0);
    EXPECT_TRUE(d.windowedEnabled);
    EXPECT_FALSE(d.windowedChecked);
    EXPECT_EQ(shell::chosenMultisampleType(d), gfx::D3DMULTISAMPLE_NONE);
    shell::selectMultisample(d, 9);  // beyond the list: nothing changes
    EXPECT_EQ(d.multisampleIndex, 0);
}

}  // namespace
