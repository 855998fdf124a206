// Launcher figures: how much the launcher adds to a player's start (unpacking and
// starting the memory file) and how small it makes the player (compression ratio).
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
    const Bytes stub = readBytes(RIZIVIZ_STUB);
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
    Bytes read, unpacked;
    start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    for (int i = 0; i < runs; ++i) {
        launcher::readLauncherFile((dir / "riziviz").c_str(), check, read);
        error = launcher::unpackPlayer(check, read, unpacked);
    }
    const double unpackMs = millisecondsSince(start) / runs;
    // Processor time as well: on a busy machine the wall time says little.
    const double unpackCpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC / runs;
    const double bareMs = meanRunMs("'" + (dir / "player").string() + "'", runs);
    const double launchedMs = meanRunMs("'" + (dir / "riziviz").string() + "'", runs);
    fs::remove_all(dir);
    if (!error.empty()) {
        std::fprintf(stderr, "bench_launcher: %s\n", error.c_str());
        return 1;
    }

    std::printf("player stand-in: %s + /usr/bin/true\n", RIZIVIZ_PLAYER);
    std::printf("player            %10zu bytes\n", player.size());
    std::printf("stub              %10zu bytes (payload offset %u)\n", stub.size(),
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
