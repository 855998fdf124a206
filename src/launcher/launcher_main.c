// riziviz: unpacks the player it carries, runs it and leaves nothing behind.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

#include "launcher/payload.h"
#include "launcher/player_process.h"
#include "launcher/reason.h"

// One line, written at once; false when it could not be written whole.
static bool writeLine(int fd, const char* head, const char* text) {
    struct iovec parts[] = {{(void*)head, strlen(head)}, {(void*)text, strlen(text)}, {"\n", 1}};
    return writev(fd, parts, 3) == (ssize_t)(parts[0].iov_len + parts[1].iov_len + 1);
}

static int fail(const Reason* reason) {
    writeLine(STDERR_FILENO, "riziviz: ", reason->text);
    return 1;
}

int main(int argc, char** argv) {
    // The only word the launcher reads; anything else goes on to the player untouched.
    Reason reason;
    if (argc == 2 && !strcmp(argv[1], "--version")) {
        if (writeLine(STDOUT_FILENO, "riziviz ", RIZIVIZ_VERSION)) return 0;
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
    bool ran = runPlayer(player.data, player.size, argv, kPlaceInMemory, &run, &reason);
    if (!ran && run.unavailable)
        ran = runPlayer(player.data, player.size, argv, kPlaceInPrivateDirectory, &run, &reason);
    free(player.data);
    return ran ? run.status : fail(&reason);
}
