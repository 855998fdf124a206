// Launcher figures: where the built launcher's bytes go (a table per subsystem and
// per data set of the player, each part's size in the player and compressed on its
// own), how much the launcher adds to a player's start (unpacking and starting the
// memory file) and how small it makes the player (compression ratio).
// bench_launcher [runs]
#include <lzma.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/pack.h"
#include "launcher/payload.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeExecutable(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    fs::permissions(path, fs::perms::owner_all);
}

// The parts of the player, by the namespace or name of each symbol.
struct Part {
    const char* label;
    std::vector<std::string_view> prefixes = {};  // a symbol name starting with one belongs here
    std::vector<std::string_view> words = {};     // ... or one that has one of these in it
};

const Part kParts[] = {
    {"platform", {"platform::"}},
    {"gfx", {"gfx::"}},
    {"synth", {"synth::"}},
    {"texgen", {"texgen::"}},
    {"content", {"content::"}},
    {"mesh", {"mesh::"}},
    {"render", {"render::"}},
    {"timeline", {"timeline::"}},
    {"shell", {"shell::"}},
    // Its file-local functions and tables have no namespace: known names and argument types.
    {"Dear ImGui",
     {"Im", "stb", "Stb", "proggy", "FONT_ATLAS", "GStyle", "GCrc32", "GDataType",
      "_GLOBAL__sub_I_imgui"},
     {"ImGui", "ImVec", "ImDraw", "ImFont", "ImVector", "ImRect"}},
    {"C++ library templates", {"std::", "__gnu_cxx::", "void std::", "bool std::"}},
    {"data: show content", {"kShowContent"}},
    {"data: song", {"kSong"}},
    {"data: title font", {"kShowFont"}},
    {"data: logo", {"kPlayerLogo"}},
    {"data: icon", {"kPlayerIcon"}},
    {"start-up, C library glue, other", {""}},
};
constexpr int kPartCount = int(std::size(kParts));
// Bytes no symbol covers: ELF and program headers, dynamic linking tables, unwind
// tables, string literals, alignment padding.
constexpr int kUncovered = kPartCount;

int partOf(std::string_view name) {
    for (int p = 0; p < kPartCount; ++p)
        for (std::string_view prefix : kParts[p].prefixes)
            if (name.substr(0, prefix.size()) == prefix) return p;
    for (int p = 0; p < kPartCount; ++p)
        for (std::string_view word : kParts[p].words)
            if (name.find(word) != std::string_view::npos) return p;
    return kPartCount - 1;
}

// The file offset of address `address` in a 64-bit ELF program (its loaded segments),
// or -1 when no byte of the file is loaded there (zero-filled memory).
int64_t fileOffsetOf(const Bytes& program, uint64_t address) {
    const uint64_t table = launcher::readLe(&program[0x20], 8);
    const uint64_t entrySize = launcher::readLe(&program[0x36], 2);
    const uint64_t count = launcher::readLe(&program[0x38], 2);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* segment = &program[table + i * entrySize];
        if (launcher::readLe(segment, 4) != 1) continue;  // PT_LOAD
        const uint64_t offset = launcher::readLe(segment + 0x08, 8),
                       start = launcher::readLe(segment + 0x10, 8);
        const uint64_t fileSize = launcher::readLe(segment + 0x20, 8);
        if (address >= start && address < start + fileSize)
            return int64_t(offset + address - start);
    }
    return -1;
}

size_t compressedSize(const Bytes& bytes) {
    Bytes stream;
    if (bytes.empty() || !launcher::encodeStream(bytes, 9 | LZMA_PRESET_EXTREME, stream).empty())
        return 0;
    return stream.size() - launcher::kHeaderSize;
}

// Each byte of the stripped player goes to the part of the symbol that covers it in
// the full player (the same layout, symbols kept), first claim wins.
bool printSizeTable(const char* fullPlayer, const Bytes& stripped, size_t launcherSize) {
    if (stripped.size() < 64) return false;
    std::vector<int> owner(stripped.size(), kUncovered);
    const std::string command = std::string("nm -S -C --defined-only '") + fullPlayer + "'";
    FILE* nm = popen(command.c_str(), "r");
    if (!nm) return false;
    char line[4096];
    int symbols = 0;
    while (std::fgets(line, sizeof line, nm)) {
        unsigned long long address = 0, size = 0;
        char type = 0;
        int nameAt = 0;
        if (std::sscanf(line, "%llx %llx %c %n", &address, &size, &type, &nameAt) != 3 || !size)
            continue;
        std::string_view name(line + nameAt);
        name = name.substr(0, name.find('\n'));
        const int64_t offset = fileOffsetOf(stripped, address);
        if (offset < 0) continue;
        ++symbols;
        const int part = partOf(name);
        for (uint64_t i = 0; i < size && uint64_t(offset) + i < stripped.size(); ++i)
            if (owner[offset + i] == kUncovered) owner[offset + i] = part;
    }
    if (pclose(nm) != 0 || symbols == 0) return false;

    std::vector<Bytes> bytes(kPartCount + 1);
    for (size_t i = 0; i < stripped.size(); ++i) bytes[owner[i]].push_back(stripped[i]);
    std::printf("where the player's bytes go (%s)\n", fullPlayer);
    std::printf("%-38s %10s %12s\n", "part", "bytes", "LZMA alone");
    for (int p = 0; p <= kPartCount; ++p) {
        if (bytes[p].empty()) continue;
        std::printf("%-38s %10zu %12zu\n",
                    p == kUncovered ? "headers, link tables, unwind, literals" : kParts[p].label,
                    bytes[p].size(), compressedSize(bytes[p]));
    }
    std::printf("%-38s %10zu %12zu\n", "player, stripped", stripped.size(),
                compressedSize(stripped));
    std::printf("%-38s %10zu (stub and padding %d, payload %zu)\n\n", "launcher as built",
                launcherSize, launcher::kPayloadOffset, launcherSize - launcher::kPayloadOffset);
    return true;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Mean wall time of running a command through the shell; the shell's own cost is the
// same for the launcher and the bare player, so it drops out of the difference.
double meanRunMs(const std::string& command, int runs) {
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i)
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "failed: %s\n", command.c_str());
    return millisecondsSince(start) / runs;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const Bytes builtLauncher = readBytes(RIZIVIZ_LAUNCHER);
    if (!printSizeTable(RIZIVIZ_PLAYER, readBytes(RIZIVIZ_PLAYER_STRIPPED), builtLauncher.size())) {
        std::fprintf(stderr, "bench_launcher: no size table: cannot read %s or its symbols\n",
                     RIZIVIZ_PLAYER);
        return 1;
    }
    // Trimmed as the intro build packs it; the default build's stub fits either way.
    Bytes stub = readBytes(RIZIVIZ_STUB);
    launcher::trimProgram(stub);
    const Bytes engine = readBytes(RIZIVIZ_PLAYER);
    const Bytes trueProgram = readBytes("/usr/bin/true");
    if (stub.empty() || engine.empty() || trueProgram.empty()) {
        std::fprintf(stderr, "bench_launcher: cannot read the stub, the player or /usr/bin/true\n");
        return 1;
    }
    // A player of the real player's size and make-up that exits at once: the bytes after
    // an ELF program's end are never loaded, so /usr/bin/true followed by the player
    // still just returns 0.
    Bytes player = trueProgram;
    player.insert(player.end(), engine.begin(), engine.end());

    auto start = Clock::now();
    Bytes stream, file;
    std::string error = launcher::encodeStream(player, 9 | LZMA_PRESET_EXTREME, stream);
    if (error.empty()) error = launcher::assembleLauncher(stub, player, stream, file);
    if (!error.empty()) {
        std::fprintf(stderr, "bench_launcher: %s\n", error.c_str());
        return 1;
    }
    const double packMs = millisecondsSince(start);

    std::random_device random;
    const fs::path dir = fs::temp_directory_path() / ("riziviz-bench-" + std::to_string(random()));
    fs::create_directory(dir);
    writeExecutable(dir / "riziviz", file);
    writeExecutable(dir / "player", player);

    uint32_t check = 0;
    launcher::Reason reason{};
    bool unpacks = true;
    start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    for (int i = 0; i < runs && unpacks; ++i) {
        launcher::HeapBytes read{}, unpacked{};
        unpacks = launcher::readLauncherFile((dir / "riziviz").c_str(), &check, &read, &reason) &&
                  launcher::unpackPlayer(check, read.data, read.size, &unpacked, &reason);
        std::free(read.data);
        std::free(unpacked.data);
    }
    const double unpackMs = millisecondsSince(start) / runs;
    // Processor time as well: on a busy machine the wall time says little.
    const double unpackCpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC / runs;
    const double bareMs = meanRunMs("'" + (dir / "player").string() + "'", runs);
    const double launchedMs = meanRunMs("'" + (dir / "riziviz").string() + "'", runs);
    fs::remove_all(dir);
    if (!unpacks) {
        std::fprintf(stderr, "bench_launcher: %s\n", reason.text);
        return 1;
    }

    std::printf("player stand-in: %s + /usr/bin/true\n", RIZIVIZ_PLAYER);
    std::printf("player            %10zu bytes\n", player.size());
    std::printf("stub              %10zu bytes (payload offset %d)\n", stub.size(),
                launcher::kPayloadOffset);
    std::printf("compressed player %10zu bytes (%.1f%% of the player)\n", stream.size(),
                100.0 * double(stream.size()) / double(player.size()));
    std::printf("launcher          %10zu bytes (%.1f%% of the player, %.2fx smaller)\n",
                file.size(), 100.0 * double(file.size()) / double(player.size()),
                double(player.size()) / double(file.size()));
    std::printf("packing (preset 9e)          %8.1f ms\n", packMs);
    std::printf("unpack: read + decode + check %8.2f ms (mean of %d; %.2f ms processor time)\n",
                unpackMs, runs, unpackCpuMs);
    std::printf("run player directly          %8.2f ms\n", bareMs);
    std::printf("run through the launcher     %8.2f ms\n", launchedMs);
    std::printf("launcher overhead            %8.2f ms (unpack + memory file + start)\n",
                launchedMs - bareMs);
    return 0;
}
