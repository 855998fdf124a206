// The player: start-up (default camera, hidden show window, setup dialog, work
// memory, font), the main loop that handles one window event per pass and draws
// a frame whenever none is waiting, and the "Start" handler that loads the show.
#pragma once

#include <cstddef>

#include "shell/show_start.h"

namespace shell {

constexpr const char* kShowTitle = "VUDAZE by Rivuve";
constexpr const char* kDialogTitle = "Riziviz";

struct PlayerData {
    const char* logo;  // text images (decodePaletteImage): 200 x 100
    size_t logoSize;
    const char* icon;  // 32 x 32
    size_t iconSize;
    void (*loadFont)();  // copies the title font into the texture generator
};

// Runs the player until a quit request or the end of the show. The exit status:
// 0 then, 1 when there is no display or the dialog cannot be opened.
// The content and the song must already be handed to the loader and synthesizer.
int runPlayer(const PlayerData& data);

}  // namespace shell
