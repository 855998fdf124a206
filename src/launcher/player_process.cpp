/*
 * Runs a player given as a span of bytes in a child process, with string messages where an empty
 * one means success. The bytes are placed first, and only if that worked does the child start;
 * what was placed is removed in either case. PlacedPlayer carries the descriptor or the path from
 * the placing step to the child and to the cleanup. The pid in forwardTo and the installed signal
 * handlers belong to the whole process, so runs must follow one another.
 */
#include "launcher/player_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace launcher {

namespace {

constexpr int kForwardedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kForwardedCount = sizeof(kForwardedSignals) / sizeof(kForwardedSignals[0]);

volatile sig_atomic_t forwardTo = 0;

void forwardSignal(int signal, siginfo_t* info, void*) {
    // Keys typed on the terminal reach the whole foreground group, the player included;
    // pass on only what was sent to the launcher itself.
    if (info && info->si_code == SI_KERNEL) return;
    if (forwardTo > 0) kill(pid_t(forwardTo), signal);
}

struct PlacedPlayer {
    int fd = -1;  // memory placement
    std::string directory;
    std::string path;  // private-directory placement
};

// Continues after partial writes: if 6 of 10 bytes are taken, the next call starts at offset 6
// with 4 left. An empty span succeeds without a write.
bool writeAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The directory must be empty for rmdir, so the file is unlinked first. Resetting the fields makes
// a second call do nothing.
void removePlaced(PlacedPlayer& placed) {
    if (placed.fd >= 0) close(placed.fd);
    if (!placed.path.empty()) unlink(placed.path.c_str());
    if (!placed.directory.empty()) rmdir(placed.directory.c_str());
    placed = PlacedPlayer{};
}

// Call it before anything else can change errno.
std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Only a failed memfd_create sets unavailable; a failed write, for instance for lack of space,
// does not.
std::string placeInMemory(std::span<const uint8_t> player, PlacedPlayer& placed,
                          bool& unavailable) {
    placed.fd = memfd_create("riziviz-player", MFD_CLOEXEC);
    if (placed.fd < 0) {
        unavailable = true;
        return errnoText("cannot create the player in memory");
    }
    if (!writeAll(placed.fd, player)) return errnoText("cannot write the player to memory");
    return {};
}

std::string placeInPrivateDirectory(std::span<const uint8_t> player, PlacedPlayer& placed) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/riziviz-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the real name. It is recorded
    // only on success, which leaves the cleanup nothing to remove after a failure.
    if (!mkdtemp(pattern.data())) return errnoText("cannot create a private directory");
    placed.directory = pattern;
    const std::string path = pattern + "/riziviz-player";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) return errnoText("cannot create the player file");
    // Recorded only once the file exists and is this run's own, as O_EXCL ensures.
    placed.path = path;
    const bool written = writeAll(fd, player);
    // An executable still open for writing cannot be started (ETXTBSY).
    if (close(fd) != 0 || !written) return errnoText("cannot write the player file");
    return {};
}

int exitStatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return 1;
}

// Starts the child; the exec error comes back through a close-on-exec pipe, so an
// empty read means the player is running.
PlayerRun startAndWait(const PlacedPlayer& placed, bool script, char* const argv[]) {
    PlayerRun run;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        run.error = errnoText("cannot start the player");
        return run;
    }
    sigset_t forwarded, previousMask;
    sigemptyset(&forwarded);
    for (int s : kForwardedSignals) sigaddset(&forwarded, s);
    // Held back until the handlers know the player's pid.
    sigprocmask(SIG_BLOCK, &forwarded, &previousMask);

    const pid_t pid = fork();
    if (pid == 0) {
        // Undone in the child too, as exec keeps the signal mask.
        sigprocmask(SIG_SETMASK, &previousMask, nullptr);
        close(report[0]);
        if (placed.fd >= 0) {
            // An interpreter opens its script through /dev/fd after the exec.
            if (script) fcntl(placed.fd, F_SETFD, 0);
            fexecve(placed.fd, argv, environ);
        } else {
            execve(placed.path.c_str(), argv, environ);
        }
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    if (pid < 0) {
        // The message is built first, because close and sigprocmask may change errno.
        run.error = errnoText("cannot start the player");
        close(report[0]);
        sigprocmask(SIG_SETMASK, &previousMask, nullptr);
        return run;
    }

    struct sigaction forward {
    }, previous[kForwardedCount];
    forward.sa_sigaction = forwardSignal;
    forward.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&forward.sa_mask);
    forwardTo = pid;
    for (int i = 0; i < kForwardedCount; ++i)
        sigaction(kForwardedSignals[i], &forward, &previous[i]);
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);

    int execError = 0;
    ssize_t n;
    // Blocks until the child either reports an error or closes its write end by executing the
    // player.
    do n = read(report[0], &execError, sizeof execError);
    while (n < 0 && errno == EINTR);
    close(report[0]);

    int waitStatus = 0;
    while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    forwardTo = 0;
    for (int i = 0; i < kForwardedCount; ++i)
        sigaction(kForwardedSignals[i], &previous[i], nullptr);

    // A full int means exec failed; end of file gives n = 0, and then the wait status is the
    // player's.
    if (n == ssize_t(sizeof execError)) {
        errno = execError;
        run.error = errnoText("cannot start the player");
        run.unavailable = placed.fd >= 0 && (execError == EACCES || execError == EPERM);
        return run;
    }
    run.status = exitStatusOf(waitStatus);
    return run;
}

}  // namespace

PlayerRun runPlayer(std::span<const uint8_t> player, char* const argv[], Placement placement) {
    PlayerRun run;
    PlacedPlayer placed;
    run.error = placement == Placement::memory ? placeInMemory(player, placed, run.unavailable)
                                               : placeInPrivateDirectory(player, placed);
    if (run.error.empty()) {
        const bool script = player.size() >= 2 && player[0] == '#' && player[1] == '!';
        run = startAndWait(placed, script, argv);
    }
    // Also needed after a failed placement, which may have left a partly written file.
    removePlaced(placed);
    return run;
}

}  // namespace launcher
