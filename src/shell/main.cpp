// riziviz-player: the show with its setup dialog.
#include <cstdlib>

#include "content/show_data.h"
#include "platform/ticks.h"
#include "shell/player.h"
#include "synth/synth.h"

extern "C" const unsigned char kPlayerLogo[], kPlayerIcon[];
extern "C" const unsigned long kPlayerLogo_size, kPlayerIcon_size;

int main() {
    // Test hook: the show clock runs this many times faster.
    if (const char* speed = std::getenv("RIZIVIZ_TICK_SPEED"))
        platform::setTickSpeed(uint32_t(std::strtoul(speed, nullptr, 10)));
    content::useBuiltInContent();
    synth::synth.song = content::builtInSong();
    const shell::PlayerData data{reinterpret_cast<const char*>(kPlayerLogo), kPlayerLogo_size,
                                 reinterpret_cast<const char*>(kPlayerIcon), kPlayerIcon_size,
                                 content::loadBuiltInFont};
    return shell::runPlayer(data);
}
