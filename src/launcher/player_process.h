#pragma once
// Runs the unpacked player as a child process and removes every trace of it afterwards.

#include "launcher/payload.h"

#ifdef __cplusplus
namespace launcher {
extern "C" {
#endif

typedef enum Placement {
    kPlaceInMemory,            // an anonymous memory file: no path, gone with its last user
    kPlaceInPrivateDirectory,  // fallback: a 0700 file in a fresh 0700 directory under $TMPDIR
} Placement;

typedef struct PlayerRun {
    int status;        // the player's exit status, 128 + signal when it was killed
    bool unavailable;  // on failure: the system refuses this placement; another may work
} PlayerRun;

// Starts the player with argv, envp (the launcher passes its own environment) and the
// launcher's working directory, forwards SIGINT, SIGTERM, SIGHUP and SIGQUIT sent to the
// launcher, waits for it and deletes what was written. Returns false with `reason`
// filled in when the player could not be started.
bool runPlayer(const uint8_t* player, size_t size, char* const argv[], char* const envp[],
               Placement placement, PlayerRun* run, Reason* reason);

#ifdef __cplusplus
}  // extern "C"
}  // namespace launcher
#endif
