/*
 * Carries bytes between memory, disk and child processes for the launcher tests. A player becomes
 * a stream through encode or xzStream, launcherFile joins that to the stub from the build tree,
 * and LauncherRun writes the result into a scratch tree and starts it with fork and execv. The
 * child's output goes to files under that tree, which finish reads once waitpid has reaped the
 * child. The wrappers around the launcher's own calls turn heap buffers into vectors and failures
 * into reason strings, so tests compare text and free nothing.
 */
#pragma once
// Small helpers shared by the launcher tests: scratch directories, files, launchers
// built around known players, and running them as a user would.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/pack.h"
#include "launcher/payload.h"

namespace launcher_test {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

inline const char* stubPath() {
    return RIZIVIZ_BINARY_DIR "/src/launcher/riziviz-stub";
}
inline const char* packPath() {
    return RIZIVIZ_BINARY_DIR "/src/launcher/riziviz-pack";
}

// A fresh directory, removed with everything in it.
struct ScratchDir {
    fs::path path;
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "riziviz-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path = pattern;
    }
    // The error_code overload reports file system errors without throwing, since an exception
    // leaving a destructor ends the test program. Hand the struct on by reference: a copy's
    // destructor would remove the directory under the original.
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path operator/(const std::string& name) const { return path / name; }
};

inline std::vector<std::string> entriesOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so lists are comparable only after sorting.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened reads as an empty vector, not as an error.
inline Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string readText(const fs::path& path) {
    Bytes bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

inline void writeBytes(const fs::path& path, const Bytes& bytes, bool executable = false) {
    // The temporary stream closes at the end of this statement. That has to come before the file
    // is run, because Linux refuses to execute a file still open for writing.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (executable) fs::permissions(path, fs::perms::owner_all);
}

inline Bytes toBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The launcher's C calls with vectors in and out: the reason ("" on success) as a string.
inline Bytes adopt(launcher::HeapBytes bytes) {
    // The wrappers below call this before looking at the result, so it must also cope with the
    // buffer of a failed call: null with size 0 gives an empty vector, and free accepts null.
    Bytes vector(bytes.data, bytes.data + bytes.size);
    std::free(bytes.data);
    return vector;
}

inline std::string decodeStream(const Bytes& stream, Bytes& out) {
    launcher::HeapBytes decoded;
    launcher::Reason reason;
    const bool ok = launcher::decodeStream(stream.data(), stream.size(), &decoded, &reason);
    out = adopt(decoded);
    return ok ? "" : reason.text;
}

inline std::string unpackPlayer(uint32_t check, const Bytes& stream, Bytes& player) {
    launcher::HeapBytes unpacked;
    launcher::Reason reason;
    const bool ok = launcher::unpackPlayer(check, stream.data(), stream.size(), &unpacked, &reason);
    player = adopt(unpacked);
    return ok ? "" : reason.text;
}

inline std::string readLauncherFile(const fs::path& path, uint32_t& check, Bytes& stream) {
    launcher::HeapBytes read;
    launcher::Reason reason;
    const bool ok = launcher::readLauncherFile(path.c_str(), &check, &read, &reason);
    stream = adopt(read);
    return ok ? "" : reason.text;
}

inline uint32_t playerCheck(const Bytes& player) {
    return launcher::playerCheck(player.data(), player.size());
}

inline Bytes encode(const Bytes& player) {
    Bytes stream;
    EXPECT_EQ(launcher::encodeStream(player, 6, stream), "");
    return stream;
}

// `xz --format=lzma` output with the real size written over its "unknown" size.
inline Bytes xzStream(const ScratchDir& dir, const Bytes& player) {
    writeBytes(dir / "xz-input", player);
    const std::string command = "xz --format=lzma -c '" + (dir / "xz-input").string() + "' > '" +
                                (dir / "xz-output").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Bytes stream = readBytes(dir / "xz-output");
    EXPECT_GE(stream.size(), 13u);
    // The size is the little-endian 64-bit number in bytes 5 to 12 of the 13-byte header: 200000
    // is 0x30D40 and becomes 40 0D 03 followed by five zeros. The bound is tested again because
    // EXPECT_GE does not stop the function.
    for (int i = 0; i < 8 && stream.size() >= 13; ++i)
        stream[5 + i] = uint8_t(uint64_t(player.size()) >> (8 * i));
    return stream;
}

inline Bytes launcherFile(const Bytes& player, const Bytes& stream) {
    Bytes file;
    EXPECT_EQ(launcher::assembleLauncher(readBytes(stubPath()), player, stream, file), "");
    return file;
}

struct Outcome {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

// Starts `program args...` in cwd with TMPDIR set to tmpdir; returns the pid. Output
// goes to files in cwd's parent so that cwd holds only what the program writes.
inline pid_t start(const fs::path& program, const std::vector<std::string>& args,
                   const fs::path& cwd, const fs::path& tmpdir, const fs::path& outputs) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The child leaves only through execv or _exit, which skips the exit handlers and buffered
        // output inherited from the test program. Statuses 120, 121 and 122 tell a failed chdir,
        // redirection and exec apart.
        std::vector<std::string> words{program.string()};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These pointers refer into the strings of words, which must not change from here on.
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        if (chdir(cwd.c_str()) != 0) _exit(120);
        setenv("TMPDIR", tmpdir.c_str(), 1);
        setenv("RIZIVIZ_TEST_VALUE", "seen", 1);
        if (!freopen((outputs / "stdout").c_str(), "w", stdout) ||
            !freopen((outputs / "stderr").c_str(), "w", stderr))
            _exit(121);
        execv(argv[0], argv.data());
        _exit(122);
    }
    return pid;
}

inline Outcome finish(pid_t pid, const fs::path& outputs) {
    Outcome outcome;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by SIGKILL (9) gives 137, as a shell would report it.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = readText(outputs / "stdout");
    outcome.err = readText(outputs / "stderr");
    return outcome;
}

// A launcher file written to a scratch tree with an empty working directory and an
// empty TMPDIR, so that anything the run leaves behind shows.
struct LauncherRun {
    ScratchDir root;
    fs::path program, cwd, tmpdir;
    explicit LauncherRun(const Bytes& file) {
        program = root / "riziviz";
        cwd = root / "cwd";
        tmpdir = root / "tmp";
        fs::create_directory(cwd);
        fs::create_directory(tmpdir);
        writeBytes(program, file, true);
    }
    // Returns while the program is still running. The caller then owes a finish with root.path
    // before this object goes, as its destructor removes the output files.
    pid_t start(const std::vector<std::string>& args = {}) {
        return launcher_test::start(program, args, cwd, tmpdir, root.path);
    }
    Outcome run(const std::vector<std::string>& args = {}) {
        return finish(start(args), root.path);
    }
};

}  // namespace launcher_test
