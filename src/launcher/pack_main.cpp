// riziviz-pack STUB PLAYER OUT [--stream LZMA] [--trim] [--properties LC,LP,PB]: builds
// the launcher file. Without --stream the player is compressed here (--properties sets
// the encoder's lc, lp and pb); with it, a ready LZMA-alone stream (its header holding
// the real size) is attached after checking that it unpacks to PLAYER. --trim cuts the
// stub and the player down to what the loader reads first.
#include <lzma.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/pack.h"

namespace {

int fail(const std::string& reason) {
    std::fprintf(stderr, "riziviz-pack: %s\n", reason.c_str());
    return 1;
}

bool readFile(const char* path, std::vector<uint8_t>& bytes, std::string& error) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        error = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) error = std::string("cannot read ") + path;
    return ok;
}

bool writeExecutable(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string& error) {
    namespace fs = std::filesystem;
    // A device, pipe or folder in its place would be swapped for the launcher by the
    // rename below: the target is a regular file or nothing.
    std::error_code missing;
    const fs::file_status status = fs::status(path, missing);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        error = path + ": not a regular file";
        return false;
    }
    // Written beside the target and renamed, so a failed build leaves no half launcher.
    const std::string temporary = path + ".partial";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file) ok = std::fclose(file) == 0 && ok;
    const int writeErrno = errno;
    std::error_code code;
    if (ok) {
        fs::permissions(temporary,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        code);
        if (!code) fs::rename(temporary, path, code);
    }
    if (!ok || code) {
        error = "cannot write " + path + ": " + (ok ? code.message() : std::strerror(writeErrno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* streamPath = nullptr;
    bool trim = false;
    launcher::LzmaProperties properties{};
    bool tuned = false;
    bool usable = argc >= 4;
    for (int i = 4; i < argc && usable; ++i) {
        if (!std::strcmp(argv[i], "--stream") && i + 1 < argc) {
            streamPath = argv[++i];
        } else if (!std::strcmp(argv[i], "--trim")) {
            trim = true;
        } else if (!std::strcmp(argv[i], "--properties") && i + 1 < argc) {
            char end = 0;
            tuned = std::sscanf(argv[++i], "%u,%u,%u%c", &properties.lc, &properties.lp,
                                &properties.pb, &end) == 3;
            usable = tuned && properties.lc <= 8 && properties.lp <= 4 && properties.pb <= 4;
        } else {
            usable = false;
        }
    }
    if (!usable)
        return fail(
            "usage: riziviz-pack STUB PLAYER OUT [--stream LZMA] [--trim] "
            "[--properties LC,LP,PB]");

    std::string error;
    std::vector<uint8_t> stub, player, stream, file;
    if (!readFile(argv[1], stub, error) || !readFile(argv[2], player, error)) return fail(error);
    if (trim) {
        if (!(error = launcher::trimProgram(stub)).empty()) return fail(argv[1] + (": " + error));
        if (!(error = launcher::trimProgram(player)).empty()) return fail(argv[2] + (": " + error));
    }
    if (streamPath) {
        if (!readFile(streamPath, stream, error)) return fail(error);
    } else {
        error = launcher::encodeStream(player, 9 | LZMA_PRESET_EXTREME, stream,
                                       tuned ? &properties : nullptr);
        if (!error.empty()) return fail(error);
    }
    error = launcher::assembleLauncher(stub, player, stream, file);
    if (!error.empty()) return fail(error);
    if (!writeExecutable(argv[3], file, error)) return fail(error);
    return 0;
}
