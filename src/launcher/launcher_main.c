// riziviz: unpacks the player it carries, runs it and leaves nothing behind.
#define _POSIX_C_SOURCE 200809L  // dprintf
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "launcher/payload.h"
#include "launcher/player_process.h"
#include "launcher/reason.h"

static int fail(const Reason* reason) {
    dprintf(STDERR_FILENO, "riziviz: %s\n", reason->text);
    return 1;
}

// The environment comes as main's third argument (the usual Unix extension), which
// spares the program a copy of the C library's `environ`.
int main(int argc, char** argv, char** envp) {
    // The only word the launcher reads; anything else goes on to the player untouched.
    Reason reason;
    if (argc == 2 && !strcmp(argv[1], "--version")) {
        if (dprintf(STDOUT_FILENO, "riziviz %s\n", RIZIVIZ_VERSION) > 0) return 0;
        failWith(&reason, "cannot write the version: %s", strerror(errno));
        return fail(&reason);
    }
    uint32_t check = 0;
    HeapBytes stream, player;
    if (!readLauncherFile("/proc/self/exe", &check, &stream, &reason)) return fail(&reason);
    const bool unpacked = unpackPlayer(check, stream.data, stream.size, &player, &reason);
    free(stream.data);
    if (!unpacked) return fail(&reason);

    PlayerRun run;
    bool ran = runPlayer(player.data, player.size, argv, envp, kPlaceInMemory, &run, &reason);
    if (!ran && run.unavailable)
        ran = runPlayer(player.data, player.size, argv, envp, kPlaceInPrivateDirectory, &run,
                        &reason);
    free(player.data);
    return ran ? run.status : fail(&reason);
}
