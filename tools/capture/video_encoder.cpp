/*
 * Feeds raw frames to a child ffmpeg process through a pipe, using a small ring of buffers shared
 * by the drawing thread and a writer thread. After openVideoEncoder, the caller alternates
 * nextVideoFrame and queueVideoFrame, then ends with closeVideoEncoder. The counters `filled` and
 * `written` decide which slot belongs to which thread, and the mutex guards them together with
 * `closing` and `broken`. The writer thread does not end the tool itself: it records a failed
 * write in `broken`, and the calling thread turns that into an error with ffmpeg's exit status.
 */
#include "capture/video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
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
    // The pointers refer to the strings in `args`, which must stay alive and unchanged until
    // posix_spawnp returns. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy, so the child keeps its end as descriptor 0 or 1 while
    // the O_CLOEXEC originals close when ffmpeg starts.
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
    if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, 1);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno. It is stored only after the
    // cleanup call, so callers can read errno as after a system call.
    if (error) {
        errno = error;
        return -1;
    }
    return pid;
}

// Exit status, or 128 + signal.
int waitFor(int pid) {
    int status = 0;
    // A signal may interrupt the wait before the child ends, so EINTR means wait again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // Reaped, so no longer the process to stop on failure.
    setOutputWriterProcess(-1);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child killed by SIGKILL (9) is reported as 137, which keeps it apart from a normal exit
    // with status 9.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Repeats until all bytes are out, since one write may take only part of them. A result of 0
// counts as a failure, which keeps the loop from spinning without progress; an empty input writes
// nothing.
void writeAll(int fd, const uint8_t* data, size_t bytes, const char* what) {
    while (bytes > 0) {
        const ssize_t n = write(fd, data, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(std::string("cannot write ") + what + ": " + std::strerror(errno));
        data += n;
        bytes -= size_t(n);
    }
}

// Writes the rows in order, however write splits them; false when the pipe fails.
bool writeRows(int fd, std::vector<iovec>& rows) {
    iovec* next = rows.data();
    size_t left = rows.size();
    while (left > 0) {
        // writev refuses more than IOV_MAX entries in a call. With a limit of 1024, a frame of
        // 1080 rows needs at least two calls.
        const ssize_t n = writev(fd, next, int(std::min<size_t>(left, IOV_MAX)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A write may end in the middle of a row. With rows of 3840 bytes and n = 5000, the first
        // row is used up and the second moves on by 1160 bytes, leaving 2680 for the next call.
        // This consumes the entries, so writeFrames fills them again for each frame.
        for (size_t done = size_t(n); done > 0;) {
            const size_t step = std::min(done, next->iov_len);
            next->iov_base = static_cast<uint8_t*>(next->iov_base) + step;
            next->iov_len -= step;
            done -= step;
            if (next->iov_len == 0) {
                ++next;
                --left;
            }
        }
    }
    return true;
}

// The writer thread: hands each queued frame to ffmpeg, top row first.
void writeFrames(VideoEncoder& e) {
    const size_t pitch = size_t(e.width) * 4;
    std::vector<iovec> rows(size_t(e.height));
    for (;;) {
        int64_t k;
        {
            std::unique_lock lock(e.mutex);
            // Closing does not drop queued frames: the thread returns here only when `written` has
            // caught up with `filled`.
            e.changed.wait(lock, [&] { return e.written < e.filled || e.closing; });
            if (e.written == e.filled) return;
            // The lock is not held during the slow write. Slot k stays with this thread meanwhile,
            // because nextVideoFrame cannot hand it out again until `written` has passed k.
            k = e.written;
        }
        // The rows come bottom-up from the GPU: turned over here, without a copy.
        uint8_t* frame = e.buffers[k % VideoEncoder::kBuffers].data();
        // At height 720, entry 0 points at the last row in memory, row 719, and entry 719 points
        // at row 0.
        for (int y = 0; y < e.height; ++y)
            rows[size_t(y)] = {frame + size_t(e.height - 1 - y) * pitch, pitch};
        const auto start = std::chrono::steady_clock::now();
        const bool ok = writeRows(e.frames, rows);
        {
            std::lock_guard lock(e.mutex);
            e.writeSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Counted even when the write failed; `broken`, set under the same lock, is what tells
            // the caller.
            ++e.written;
            e.broken = !ok;
        }
        // The same condition variable serves both directions; this wakes a caller waiting in
        // nextVideoFrame for a free slot or for the failure.
        e.changed.notify_all();
        if (!ok) return;
    }
}

// Lets the writer empty its queue, or stop at a failed write, and joins it. A second call finds
// nothing to join and returns, so closeVideoEncoder and the destructor may both call it.
void stopWriter(VideoEncoder& e) {
    if (!e.writer.joinable()) return;
    {
        // Set under the mutex so that the change cannot fall between the writer's test of its
        // condition and its going to sleep, which would lose the wake-up.
        std::lock_guard lock(e.mutex);
        e.closing = true;
    }
    e.changed.notify_all();
    e.writer.join();
}

}  // namespace

// Destroying a std::thread that is still joinable ends the program through std::terminate, so the
// writer is joined first.
VideoEncoder::~VideoEncoder() {
    stopWriter(*this);
}

void checkVideoEncoders() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) fail("cannot create a pipe");
    const int pid = spawn({"ffmpeg", "-hide_banner", "-nostdin", "-encoders"}, -1, fds[1]);
    // Kept at once, because the close calls below may change errno before the message is built.
    const int spawnError = errno;
    // The parent's copy of the write end must go, or the read loop would never see end of file
    // after ffmpeg exits.
    close(fds[1]);
    std::string listing;
    char buffer[4096];
    // The listing is read to its end before waitFor; waiting first could hang both processes once
    // the pipe is full and ffmpeg blocks on it.
    for (ssize_t n;
         pid >= 0 && ((n = read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR));)
        if (n > 0) listing.append(buffer, size_t(n));
    close(fds[0]);
    if (pid < 0)
        fail(std::string("cannot run ffmpeg: ") + std::strerror(spawnError) + kInstallHint);
    if (waitFor(pid) != 0) fail("ffmpeg -encoders failed; is ffmpeg installed correctly?");
    // Lines read " V....D libx264  description".
    auto has = [&](const char* name) {
        // The spaces on both sides make this a whole-word match, so a line for libx264rgb alone
        // does not pass as libx264.
        return listing.find(std::string(" ") + name + " ") != std::string::npos;
    };
    if (!has("libx264"))
        fail(std::string("ffmpeg has no libx264 encoder (H.264 video)") + kInstallHint);
    if (!has("aac")) fail(std::string("ffmpeg has no aac encoder (AAC sound)") + kInstallHint);
}

void openVideoEncoder(VideoEncoder& encoder, const std::string& output, int width, int height,
                      int fps, const EncoderQuality& quality, const std::vector<uint8_t>& pcm) {
    // A dead ffmpeg shows as a failed write, not as a signal.
    signal(SIGPIPE, SIG_IGN);
    // The sound track goes in a memory file that ffmpeg opens by its /dev/fd name:
    // no file on disk, nothing to clean up. It is inherited, so no close-on-exec.
    encoder.audio = memfd_create("riziviz-sound", 0);
    if (encoder.audio < 0)
        fail(std::string("cannot create the sound track: ") + std::strerror(errno));
    // Written in full before ffmpeg starts, since it may read at once. Opening the /dev/fd name
    // gives ffmpeg a file offset of its own, so it starts at the first sample although this
    // descriptor now stands at the end.
    writeAll(encoder.audio, pcm.data(), pcm.size(), "the sound track");

    int fds[2];
    // Close-on-exec matters for the write end: if ffmpeg inherited a copy, closing ours would not
    // end its input and it would wait forever.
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
                                           quality.preset,
                                           "-crf",
                                           std::to_string(quality.crf),
                                           "-pix_fmt",
                                           "yuv420p",
                                           "-c:a",
                                           "aac",
                                           "-b:a",
                                           "192k",
                                           "-movflags",
                                           "+faststart",
                                           "file:" + output};
    // A larger pipe takes a good part of a frame per write (best effort).
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    encoder.pid = spawn(args, fds[0], -1);
    const int spawnError = errno;
    setOutputWriterProcess(encoder.pid);
    // With the parent's read end closed, a dead ffmpeg makes writes fail with EPIPE. Left open, it
    // would let the writer block on a full pipe that nobody reads.
    close(fds[0]);
    if (encoder.pid < 0) {
        close(fds[1]);
        fail(std::string("cannot run ffmpeg: ") + std::strerror(spawnError) + kInstallHint);
    }
    // The writer reads these fields and the buffers without the lock, so they must all be set
    // before the thread starts and stay unchanged while it runs.
    encoder.frames = fds[1];
    encoder.width = width;
    encoder.height = height;
    // The product is computed in size_t from the first factor on. A 960x720 frame takes 2,764,800
    // bytes.
    for (std::vector<uint8_t>& buffer : encoder.buffers) buffer.resize(size_t(width) * height * 4);
    encoder.writer = std::thread(writeFrames, std::ref(encoder));
}

uint8_t* nextVideoFrame(VideoEncoder& encoder) {
    std::unique_lock lock(encoder.mutex);
    // With filled = 3 and written = 0 all slots are taken and the caller waits. Once written is 1,
    // slot 3 % 3 = 0 is free again.
    encoder.changed.wait(lock, [&] {
        return encoder.filled - encoder.written < VideoEncoder::kBuffers || encoder.broken;
    });
    // Only queueVideoFrame advances `filled`, so asking twice without queueing returns the same
    // buffer.
    if (!encoder.broken) return encoder.buffers[encoder.filled % VideoEncoder::kBuffers].data();
    lock.unlock();
    // The writer must be joined before its descriptor is closed. The close comes before waitFor so
    // that an ffmpeg still running sees the end of its input and can exit.
    stopWriter(encoder);
    close(encoder.frames);
    encoder.frames = -1;
    const int status = waitFor(encoder.pid);
    encoder.pid = -1;
    fail(encoder.name + ": ffmpeg stopped before the last frame (exit status " +
         std::to_string(status) + ")");
}

void queueVideoFrame(VideoEncoder& encoder) {
    {
        std::lock_guard lock(encoder.mutex);
        // Raising the count under the mutex also makes the pixels stored before it visible to the
        // writer, so the buffer must be complete by now and left alone afterwards.
        ++encoder.filled;
    }
    encoder.changed.notify_all();
}

void closeVideoEncoder(VideoEncoder& encoder) {
    // Once the writer is joined, `broken` can be read without the lock.
    stopWriter(encoder);
    if (encoder.broken) nextVideoFrame(encoder);  // fails, naming ffmpeg's status
    // End of input is what lets ffmpeg finish the file. Waiting for it with this end still open
    // would never return.
    if (encoder.frames >= 0) close(encoder.frames);
    encoder.frames = -1;
    // Without a child the status counts as 0. The fields are reset to -1, so a repeated call after
    // success does nothing.
    const int status = encoder.pid >= 0 ? waitFor(encoder.pid) : 0;
    encoder.pid = -1;
    if (encoder.audio >= 0) close(encoder.audio);
    encoder.audio = -1;
    if (status != 0)
        fail(encoder.name + ": ffmpeg failed (exit status " + std::to_string(status) + ")");
}

}  // namespace tool
