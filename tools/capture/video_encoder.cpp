#include "capture/video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli.h"
#include "files.h"

extern char** environ;

namespace tool {

namespace {

const char kInstallHint[] = " (Debian: apt-get install ffmpeg)";

// Starts argv[0] from PATH with `input` as its standard input and `output` as its
// standard output (-1: inherited). Returns the pid, or -1 with errno set.
int spawn(const std::vector<std::string>& args, int input, int output) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
    if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, 1);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error) {
        errno = error;
        return -1;
    }
    return pid;
}

// Exit status, or 128 + signal.
int waitFor(int pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // Reaped, so no longer the process to stop on failure.
    setOutputWriterProcess(-1);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

void writeAll(int fd, const uint8_t* data, size_t bytes, const char* what) {
    while (bytes > 0) {
        const ssize_t n = write(fd, data, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(std::string("cannot write ") + what + ": " + std::strerror(errno));
        data += n;
        bytes -= size_t(n);
    }
}

}  // namespace

void checkVideoEncoders() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) fail("cannot create a pipe");
    const int pid = spawn({"ffmpeg", "-hide_banner", "-nostdin", "-encoders"}, -1, fds[1]);
    const int spawnError = errno;
    close(fds[1]);
    std::string listing;
    char buffer[4096];
    for (ssize_t n;
         pid >= 0 && ((n = read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR));)
        if (n > 0) listing.append(buffer, size_t(n));
    close(fds[0]);
    if (pid < 0)
        fail(std::string("cannot run ffmpeg: ") + std::strerror(spawnError) + kInstallHint);
    if (waitFor(pid) != 0) fail("ffmpeg -encoders failed; is ffmpeg installed correctly?");
    // Lines read " V....D libx264  description".
    auto has = [&](const char* name) {
        return listing.find(std::string(" ") + name + " ") != std::string::npos;
    };
    if (!has("libx264"))
        fail(std::string("ffmpeg has no libx264 encoder (H.264 video)") + kInstallHint);
    if (!has("aac")) fail(std::string("ffmpeg has no aac encoder (AAC sound)") + kInstallHint);
}

void openVideoEncoder(VideoEncoder& encoder, const std::string& output, int width, int height,
                      int fps, const std::vector<uint8_t>& pcm) {
    // A dead ffmpeg shows as a failed write, not as a signal.
    signal(SIGPIPE, SIG_IGN);
    // The sound track goes in a memory file that ffmpeg opens by its /dev/fd name:
    // no file on disk, nothing to clean up. It is inherited, so no close-on-exec.
    encoder.audio = memfd_create("riziviz-sound", 0);
    if (encoder.audio < 0)
        fail(std::string("cannot create the sound track: ") + std::strerror(errno));
    writeAll(encoder.audio, pcm.data(), pcm.size(), "the sound track");

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) fail("cannot create a pipe");
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // "file:" keeps a name that starts with '-' or holds ':' from being read as
    // an option or a protocol.
    const std::vector<std::string> args = {"ffmpeg",
                                           "-hide_banner",
                                           "-loglevel",
                                           "error",
                                           "-nostats",
                                           "-xerror",
                                           "-y",
                                           "-f",
                                           "rawvideo",
                                           "-pixel_format",
                                           "bgra",
                                           "-video_size",
                                           size,
                                           "-framerate",
                                           std::to_string(fps),
                                           "-i",
                                           "pipe:0",
                                           "-f",
                                           "s16le",
                                           "-ar",
                                           "44100",
                                           "-ac",
                                           "2",
                                           "-i",
                                           "/dev/fd/" + std::to_string(encoder.audio),
                                           "-map",
                                           "0:v:0",
                                           "-map",
                                           "1:a:0",
                                           "-c:v",
                                           "libx264",
                                           "-preset",
                                           "medium",
                                           "-crf",
                                           "18",
                                           "-pix_fmt",
                                           "yuv420p",
                                           "-c:a",
                                           "aac",
                                           "-b:a",
                                           "192k",
                                           "-movflags",
                                           "+faststart",
                                           "file:" + output};
    encoder.pid = spawn(args, fds[0], -1);
    const int spawnError = errno;
    setOutputWriterProcess(encoder.pid);
    close(fds[0]);
    if (encoder.pid < 0) {
        close(fds[1]);
        fail(std::string("cannot run ffmpeg: ") + std::strerror(spawnError) + kInstallHint);
    }
    encoder.frames = fds[1];
}

void writeVideoFrame(VideoEncoder& encoder, const uint8_t* bgra, size_t bytes) {
    while (bytes > 0) {
        const ssize_t n = write(encoder.frames, bgra, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(encoder.frames);
            encoder.frames = -1;
            const int status = waitFor(encoder.pid);
            encoder.pid = -1;
            fail(encoder.name + ": ffmpeg stopped before the last frame (exit status " +
                 std::to_string(status) + ")");
        }
        bgra += n;
        bytes -= size_t(n);
    }
}

void closeVideoEncoder(VideoEncoder& encoder) {
    if (encoder.frames >= 0) close(encoder.frames);
    encoder.frames = -1;
    const int status = encoder.pid >= 0 ? waitFor(encoder.pid) : 0;
    encoder.pid = -1;
    if (encoder.audio >= 0) close(encoder.audio);
    encoder.audio = -1;
    if (status != 0)
        fail(encoder.name + ": ffmpeg failed (exit status " + std::to_string(status) + ")");
}

}  // namespace tool
