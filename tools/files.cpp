/*
 * Reads inputs whole under a size limit and writes outputs so that a regular target is replaced
 * only by a complete file. An OutputFile writes to a temporary file in the target's directory and
 * enters its name in a global list; commit syncs, closes, renames and then takes the name off. The
 * destructor, the stop signal handler and the terminate handler remove what is still listed.
 * Whoever swaps an entry to null owns the removal, so no name is unlinked twice.
 */
#include "files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "cli.h"

namespace tool {

namespace {

// Uncommitted temporary files, read by the signal handler: plain pointers into
// strings owned by the OutputFile objects, set and cleared atomically.
constexpr int kPendingSlots = 1024;
std::atomic<const char*> pending[kPendingSlots];
std::atomic<int> writerProcess{-1};

}  // namespace

// Runs inside a signal handler too, so it keeps to atomics and calls allowed there: kill, waitpid
// and unlink. No allocation or stdio may be added.
void removeUncommittedOutputs() {
    const int pid = writerProcess.exchange(-1);
    // The test also guards kill, which given -1 would signal every process the user may reach.
    if (pid > 0) {
        // The writer may still rename or reopen its file: it goes first.
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    for (std::atomic<const char*>& slot : pending)
        if (const char* path = slot.exchange(nullptr)) unlink(path);
}

namespace {

void onStopSignal(int signal) {
    removeUncommittedOutputs();
    ::signal(signal, SIG_DFL);
    // With the default action restored, raising the signal again ends the process by that signal,
    // so a calling shell sees an interruption and not a normal exit.
    raise(signal);
}

void catchStopSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
    // An exception nobody catches (out of memory) ends the run as a failure does.
    std::set_terminate([] {
        removeUncommittedOutputs();
        std::abort();
    });
}

// The umask can be read only by setting it, so it is set and put back at once. A mask of 027 gives
// mode 0640.
mode_t creationMode() {
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

std::string reasonOf(int error) {
    return error == ENOSPC ? "no space left on device" : std::strerror(error);
}

}  // namespace

std::string readInput(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat info {};
    std::string error;
    if (fstat(fd, &info) != 0) {
        error = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        error = "is a directory, not a file";
    } else if (S_ISREG(info.st_mode) && uint64_t(info.st_size) > maxBytes) {
        error = "too large (" + std::to_string(info.st_size) + " bytes; at most " +
                std::to_string(maxBytes) + ")";
    } else {
        // Read to the limit and one byte on: a pipe or device has no size to check.
        bytes.resize(maxBytes + 1);
        size_t have = 0;
        while (have < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + have, bytes.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = std::strerror(errno);
            // Zero is the end of the input and leaves error empty; a negative count has set it.
            if (n <= 0) break;
            have += size_t(n);
        }
        if (error.empty() && have > maxBytes)
            error = "too large (more than " + std::to_string(maxBytes) + " bytes)";
        bytes.resize(error.empty() ? have : 0);
        // Gives back the unused part of a buffer that was sized for the limit.
        bytes.shrink_to_fit();
    }
    close(fd);
    return error;
}

std::vector<uint8_t> readFile(const std::string& path, size_t maxBytes) {
    std::vector<uint8_t> bytes;
    if (const std::string error = readInput(path, maxBytes, bytes); !error.empty())
        fail(path + ": " + error);
    return bytes;
}

std::string readSourceText(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path, kMaxSourceBytes);
    return std::string(bytes.begin(), bytes.end());
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
    struct stat info {};
    if (path.empty()) fail("an empty output name");
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) fail(path + ": is a directory");
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // slot_ stays -1 on this path, which tells commit not to rename and the destructor not to
        // delete the device or pipe.
        temp_ = path;
        fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) fail(path + ": " + reasonOf(errno));
        return;
    }
    catchStopSignals();
    const size_t slash = path.rfind('/');
    // The temporary file shares the target's directory because rename cannot cross file systems.
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name ends as the target's does, so a writer that picks the format by
    // extension (ffmpeg) sees the same one.
    const std::string suffix = "-" + name;
    // out/show.mp4 becomes out/.partial-XXXXXX-show.mp4; mkostemps is told the suffix length, 9
    // here, to find the X's.
    std::string pattern = dir + ".partial-XXXXXX" + suffix;
    fd_ = mkostemps(pattern.data(), int(suffix.size()), O_CLOEXEC);
    if (fd_ < 0) fail(path + ": " + reasonOf(errno));
    temp_ = pattern;
    // mkostemps creates files readable by their owner alone; this gives the usual permissions.
    fchmod(fd_, creationMode());
    for (int i = 0; i < kPendingSlots && slot_ < 0; ++i) {
        // Reset on each pass, since a failed exchange overwrites it with the slot's current
        // pointer. The list points into temp_, which must not change while listed.
        const char* none = nullptr;
        if (pending[i].compare_exchange_strong(none, temp_.c_str())) slot_ = i;
    }
    if (slot_ < 0) failWith("too many files open for writing");
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) close(fd_);
    if (slot_ >= 0 && pending[slot_].exchange(nullptr)) unlink(temp_.c_str());
}

void OutputFile::failWith(const std::string& reason) {
    fail(path_ + ": " + reason);
}

void OutputFile::write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that accepts nothing is treated as a full disk, or the loop would never end.
        if (n <= 0) failWith(n < 0 ? reasonOf(errno) : "no space left on device");
        bytes += n;
        size -= size_t(n);
    }
}

void OutputFile::commit() {
    // Syncing before the rename keeps a crash from leaving the target's name on incomplete data.
    // Pipes and devices, which may not support fsync, skip it.
    if (slot_ >= 0 && fsync(fd_) != 0) failWith(reasonOf(errno));
    const int closed = close(fd_);
    // Cleared before the result is tested, so the destructor cannot close the descriptor again.
    fd_ = -1;
    if (closed != 0) failWith(reasonOf(errno));
    if (slot_ < 0) return;
    if (rename(temp_.c_str(), path_.c_str()) != 0) failWith(reasonOf(errno));
    // Unlisted only after the rename; done earlier, a signal in between would leave the temporary
    // file behind.
    pending[slot_].store(nullptr);
    slot_ = -1;
}

void writeFile(const std::string& path, const void* data, size_t size) {
    OutputFile out(path);
    out.write(data, size);
    out.commit();
}

void writeTextOutput(const std::string& outputPath, const std::string& text) {
    if (!outputPath.empty()) return writeFile(outputPath, text.data(), text.size());
    // The flush brings out errors that buffering would hide until exit.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        fail("standard output: " + reasonOf(errno));
}

// Set it back to -1 once the child has been waited for, as its number can then be given to another
// process.
void setOutputWriterProcess(int pid) {
    writerProcess.store(pid);
}

}  // namespace tool
