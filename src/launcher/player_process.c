/*
 * Places a player's bytes in a memory file or in a file of a fresh private directory, runs them as
 * a child and turns the way the child ended into a status. PlacedPlayer records what was created,
 * so the child knows whether to execute a descriptor or a path and the cleanup knows what to
 * remove. Signals sent to the launcher reach the child through forwardTo, which like the signal
 * handlers is shared by the whole process, so two runs must not overlap. Failure messages read
 * errno through %m.
 */
#define _GNU_SOURCE  // memfd_create, pipe2, fexecve
#include "launcher/player_process.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "launcher/reason.h"

static const uint8_t kForwardedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
enum { kForwardedCount = sizeof kForwardedSignals / sizeof kForwardedSignals[0] };

static volatile sig_atomic_t forwardTo = 0;

static void forwardSignal(int signal, siginfo_t* info, void* context) {
    (void)context;
    // Keys typed on the terminal reach the whole foreground group, the player included;
    // pass on only what was sent to the launcher itself.
    if (info && info->si_code == SI_KERNEL) return;
    // With pid 0, kill would signal the launcher's own process group.
    if (forwardTo > 0) kill((pid_t)forwardTo, signal);
}

static const char kPlayerName[] = "/riziviz-player";

typedef struct PlacedPlayer {
    int fd;  // memory placement, -1 when not made
    // Private-directory placement, empty when not made; the directory leaves room for
    // the player's name in a path.
    char directory[PATH_MAX - sizeof kPlayerName];
    char path[PATH_MAX];
} PlacedPlayer;

// A write may take only part of the bytes, so the loop goes on from where it stopped. A return of
// 0 counts as failure, which keeps the loop from spinning.
static bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= (size_t)n;
    }
    return true;
}

// The file goes before its directory, because remove fails on a directory that is not empty.
static void removePlaced(const PlacedPlayer* placed) {
    if (placed->fd >= 0) close(placed->fd);
    if (placed->path[0]) remove(placed->path);
    if (placed->directory[0]) remove(placed->directory);
}

static bool cannotWriteTo(const char* where, Reason* reason) {
    return failWith(reason, "cannot write the player to %s: %m", where);
}

// An interpreter opens its script through /dev/fd after the exec: a script's memory
// file stays open across it.
static bool placeInMemory(const uint8_t* player, size_t size, bool script, PlacedPlayer* placed,
                          PlayerRun* run, Reason* reason) {
    placed->fd = memfd_create(kPlayerName + 1, script ? 0 : MFD_CLOEXEC);  // name without '/'
    run->unavailable = placed->fd < 0;
    if (placed->fd < 0 || !writeAll(placed->fd, player, size))
        return cannotWriteTo("memory", reason);
    return true;
}

static bool placeInPrivateDirectory(const uint8_t* player, size_t size, PlacedPlayer* placed,
                                    Reason* reason) {
    const char* base = getenv("TMPDIR");
    if (!base || !*base) base = "/tmp";
    const bool fits = snprintf(placed->directory, sizeof placed->directory, "%s/riziviz-XXXXXX",
                               base) < (int)sizeof placed->directory;
    if (!fits) errno = ENAMETOOLONG;
    if (!fits || !mkdtemp(placed->directory)) {
        placed->directory[0] = '\0';  // nothing to remove
        return failWith(reason, "cannot create a private directory: %m");
    }
    // Fits without a check: with a PATH_MAX of 4096 the directory holds at most 4079 characters,
    // the name adds 15, and the terminator makes 4095.
    snprintf(placed->path, sizeof placed->path, "%s%s", placed->directory, kPlayerName);
    const int fd = open(placed->path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) placed->path[0] = '\0';
    const bool written = fd >= 0 && writeAll(fd, player, size);
    // An executable still open for writing cannot be started (ETXTBSY).
    if (fd < 0 || close(fd) != 0 || !written) return cannotWriteTo(placed->directory, reason);
    return true;
}

// A player killed by SIGTERM (15) gives 143, the number a shell would report.
static int exitStatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return 1;
}

static bool cannotStart(Reason* reason) {
    return failWith(reason, "cannot start the player: %m");
}

// Starts the child; the exec error comes back through a close-on-exec pipe, so an
// empty read means the player is running.
static bool startAndWait(const PlacedPlayer* placed, char* const argv[], char* const envp[],
                         PlayerRun* run, Reason* reason) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return cannotStart(reason);
    // Signals are held back until the handlers know the player's pid.
    sigset_t all, previousMask;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previousMask);

    const pid_t pid = fork();
    if (pid == 0) {
        // The mask survives exec, so without this the player would start with its signals blocked.
        sigprocmask(SIG_SETMASK, &previousMask, NULL);
        close(report[0]);
        if (placed->fd >= 0)
            fexecve(placed->fd, argv, envp);
        else
            execve(placed->path, argv, envp);
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        // _exit skips the atexit handlers and the stdio buffers copied from the parent.
        _exit(127);
    }
    // The parent's own write end must go, or the read below would never see the end of the pipe.
    close(report[1]);
    if (pid < 0) {
        const int error = errno;
        close(report[0]);
        sigprocmask(SIG_SETMASK, &previousMask, NULL);
        errno = error;
        return cannotStart(reason);
    }

    struct sigaction forward = {0}, previous[kForwardedCount];
    forward.sa_sigaction = forwardSignal;
    forward.sa_flags = SA_SIGINFO | SA_RESTART;
    forward.sa_mask = all;
    forwardTo = pid;
    for (int i = 0; i < kForwardedCount; ++i)
        sigaction(kForwardedSignals[i], &forward, &previous[i]);
    // A signal that arrived since the block is delivered here and already finds the pid.
    sigprocmask(SIG_SETMASK, &previousMask, NULL);

    int execError = 0;
    ssize_t n;
    do n = read(report[0], &execError, sizeof execError);
    while (n < 0 && errno == EINTR);
    close(report[0]);

    int waitStatus = 0;
    // Also reaps the child when exec failed.
    while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    // Cleared once the child is reaped, since its pid may then be given to another process.
    forwardTo = 0;
    for (int i = 0; i < kForwardedCount; ++i) sigaction(kForwardedSignals[i], &previous[i], NULL);

    if (n == (ssize_t)sizeof execError) {
        // Only a refusal to execute the memory file suggests trying the other placement; other
        // errors, such as ENOEXEC, leave the flag false.
        run->unavailable = placed->fd >= 0 && (execError == EACCES || execError == EPERM);
        errno = execError;
        return cannotStart(reason);
    }
    run->status = exitStatusOf(waitStatus);
    return true;
}

bool runPlayer(const uint8_t* player, size_t size, char* const argv[], char* const envp[],
               Placement placement, PlayerRun* run, Reason* reason) {
    *run = (PlayerRun){0};
    PlacedPlayer placed = {.fd = -1};
    const bool script = size >= 2 && player[0] == '#' && player[1] == '!';
    bool ok = placement == kPlaceInMemory
                  ? placeInMemory(player, size, script, &placed, run, reason)
                  : placeInPrivateDirectory(player, size, &placed, reason);
    if (ok) ok = startAndWait(&placed, argv, envp, run, reason);
    removePlaced(&placed);
    return ok;
}
