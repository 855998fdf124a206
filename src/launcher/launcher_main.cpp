// riziviz: unpacks the player it carries, runs it and leaves nothing behind.
#include <cstdio>
#include <cstring>
#include <vector>

#include "launcher/payload.h"
#include "launcher/player_process.h"

namespace {

int fail(const std::string& reason) {
    std::fprintf(stderr, "riziviz: %s\n", reason.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The only word the launcher reads; anything else goes on to the player untouched.
    if (argc == 2 && !std::strcmp(argv[1], "--version")) {
        std::printf("riziviz %s\n", RIZIVIZ_VERSION);
        return 0;
    }
    uint32_t check = 0;
    std::vector<uint8_t> stream, player;
    std::string error = launcher::readLauncherFile("/proc/self/exe", check, stream);
    if (error.empty()) error = launcher::unpackPlayer(check, stream, player);
    if (!error.empty()) return fail(error);
    stream = {};

    launcher::PlayerRun run = launcher::runPlayer(player, argv, launcher::Placement::memory);
    if (run.unavailable)
        run = launcher::runPlayer(player, argv, launcher::Placement::privateDirectory);
    if (!run.error.empty()) return fail(run.error);
    return run.status;
}
