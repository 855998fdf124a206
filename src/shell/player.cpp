#include "shell/player.h"

#include <cstdio>

#include "content/scene_database.h"
#include "platform/ui_window.h"
#include "platform/window.h"
#include "shell/device_setup.h"
#include "shell/display.h"
#include "shell/frame_driver.h"
#include "shell/palette_image.h"
#include "shell/setup_dialog.h"
#include "shell/show_start.h"
#include "texgen/generator.h"

namespace shell {

namespace {

using content::scene;

constexpr int kIconSize = 32;
// While nothing is drawn, the loop sleeps until an event comes (or this long, so
// the dialog keeps redrawing).
constexpr int kIdleWaitMs = 50;

struct Player {
    void* mainWindow;
    void* logoTexture;
    bool dialogOpen;
    bool quitRequested;
    uint8_t logo[kLogoWidth * kLogoHeight * 4];
    uint8_t icon[kIconSize * kIconSize * 4];
};

Player player;

void openSetupDialog(const PlayerData& data) {
    if (!platform::openUiWindow(kDialogTitle, kDialogWidth, kDialogHeight)) return;
    player.dialogOpen = true;
    decodePaletteImage(data.logo, data.logoSize, kLogoWidth, kLogoHeight, player.logo);
    player.logoTexture = platform::uiTexture(player.logo, kLogoWidth, kLogoHeight);

    platform::DisplayMode modes[kMaxDisplayModes];
    buildDisplayModeList(setupDialog, modes, platform::listDisplayModes(modes, kMaxDisplayModes));
    display.d3d = gfx::Direct3DCreate9(gfx::D3D_SDK_VERSION);
    buildMultisampleList(setupDialog, DeviceMultisampleCheck{display.d3d});
    // Two frames before it shows: a click that comes at once then meets controls
    // that the user interface already knows.
    for (int frame = 0; frame < 2; ++frame) {
        platform::beginUiFrame();
        drawSetupDialog(setupDialog, player.logoTexture);
        platform::endUiFrame();
    }
    platform::showWindow(platform::uiWindow());
}

void closeSetupDialog() {
    platform::closeUiWindow();
    player.dialogOpen = false;
    player.logoTexture = nullptr;
}

// "Start": everything from the device to the first frame, in one go.
void startShow() {
    takeDialogSettings(setupDialog, display);
    const gfx::D3DMULTISAMPLE_TYPE samples = chosenMultisampleType(setupDialog);
    closeSetupDialog();
    if (!deviceSetup(player.mainWindow, samples)) {
        platform::showErrorBox("Direct3D9 init error", "VE9DOZAZO");
        player.quitRequested = true;
        return;
    }
    platform::showWindow(player.mainWindow);
    if (!display.windowed) platform::hideCursor();
    // The device setup placed the window and set the mode: the clock and the
    // music start with the window as it stays.
    loadAndStartShow(ShowSound::kPlay);
    platform::showWindow(player.mainWindow);
    platform::hideCursor();
}

void drawDialog() {
    platform::beginUiFrame();
    const DialogAction action = drawSetupDialog(setupDialog, player.logoTexture);
    platform::endUiFrame();
    if (action == DialogAction::kDie) player.quitRequested = true;
    if (action == DialogAction::kStart) startShow();
}

void handleEvent(const platform::WindowEvent& event) {
    switch (event.kind) {
        case platform::EventKind::kQuit:
        case platform::EventKind::kCloseRequest:
            player.quitRequested = true;
            break;
        case platform::EventKind::kKeyDown:
            // Keys in the dialog belong to its controls. Without a window manager a
            // key may arrive with no window: it is the show window's once the
            // dialog is gone.
            if (event.window == player.mainWindow || (!event.window && !player.dialogOpen))
                player.quitRequested = true;
            break;
        default:
            break;
    }
}

}  // namespace

int runPlayer(const PlayerData& data) {
    scene.currentCamera = content::kDefaultCamera;
    if (!platform::startVideo()) {
        std::fprintf(stderr, "riziviz: %s\n", platform::videoStartFailure());
        return 1;
    }
    decodePaletteImage(data.icon, data.iconSize, kIconSize, kIconSize, player.icon);
    const platform::Image icon{player.icon, kIconSize, kIconSize};
    player.mainWindow = platform::createHiddenWindow(kShowTitle, 800, 600, &icon);
    // The dialog may draw its texts in the show's font.
    if (data.loadFont) data.loadFont();
    openSetupDialog(data);
    texgen::reserveGeneratorMemory();
    reserveCaptureBuffer();

    // 0 after a quit request or the end of the show; 1 when the player cannot run.
    int status = 0;

    while (!player.quitRequested && !(scene.showClockMs > content::kShowEndMs)) {
        if (platform::eventWaiting()) {
            handleEvent(platform::takeEvent());
        } else if (scene.showRunning == 1 && scene.captureActive == 0) {
            renderFrame();
        } else if (player.dialogOpen) {
            drawDialog();
            if (!player.quitRequested && scene.showRunning != 1)
                platform::waitForEvent(kIdleWaitMs);
        } else if (scene.showRunning != 1) {
            // No dialog could be opened: nothing can ever start the show.
            status = 1;
            break;
        }
    }
    closeSetupDialog();
    releaseGraphics();
    platform::stopPlatform();
    return status;
}

}  // namespace shell
