// riziviz: unpacks the player it carries, runs it and leaves nothing behind.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "launcher/payload.h"
#include "launcher/player_process.h"
#include "launcher/reason.h"

static int fail(const Reason* reason) {
    char line[sizeof reason->text + 16];  // room for the whole reason
    const int length = snprintf(line, sizeof line, "riziviz: %s\n", reason->text);
    (void)!write(STDERR_FILENO, line, (size_t)length);
    return 1;
}

// The environment comes as main's third argument (the usual Unix extension), which
// spares the program a copy of the C library's `environ`.
int main(int argc, char** argv, char** envp) {
    // The only word the launcher reads; anything else goes on to the player untouched.
    Reason reason;
    if (argc == 2 && !strcmp(argv[1], "--version")) {
        static const char version[] = "riziviz " RIZIVIZ_VERSION "\n";
        if (write(STDOUT_FILENO, version, sizeof version - 1) == sizeof version - 1) return 0;
        failWith(&reason, "cannot write the version: %m");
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
