#pragma once
// Runs the unpacked player as a child process and removes every trace of it afterwards.

#include <cstdint>
#include <span>
#include <string>

namespace launcher {

enum class Placement {
    memory,            // an anonymous memory file: never has a path, gone with its last user
    privateDirectory,  // fallback: a 0700 file in a fresh 0700 directory under $TMPDIR
};

struct PlayerRun {
    int status = 0;            // the player's exit status, 128 + signal when it was killed
    std::string error;         // set when the player could not be started
    bool unavailable = false;  // the system refuses this placement; another may work
};

// Starts the player with argv and the launcher's environment and working directory,
// forwards SIGINT, SIGTERM, SIGHUP and SIGQUIT sent to the launcher, waits for it and
// deletes what was written.
PlayerRun runPlayer(std::span<const uint8_t> player, char* const argv[], Placement placement);

}  // namespace launcher
