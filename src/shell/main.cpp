// riziviz-player: the show with its setup dialog. Nothing outside the dialog
// changes the show: no argument, no environment variable.
#include "content/show_data.h"
#include "platform/ticks.h"
#include "shell/player.h"
#include "synth/synth.h"

extern "C" const unsigned char kPlayerLogo[], kPlayerIcon[];
extern "C" const unsigned long kPlayerLogo_size, kPlayerIcon_size;

int main() {
#ifdef RIZIVIZ_TEST_TICK_SPEED
    // Only in the tests' own build of the player: a faster show clock.
    platform::setTickSpeed(RIZIVIZ_TEST_TICK_SPEED);
#endif
    content::useBuiltInContent();
    synth::synth.song = content::builtInSong();
    const shell::PlayerData data{reinterpret_cast<const char*>(kPlayerLogo), kPlayerLogo_size,
                                 reinterpret_cast<const char*>(kPlayerIcon), kPlayerIcon_size,
                                 content::loadBuiltInFont};
    return shell::runPlayer(data);
}
