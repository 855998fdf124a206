// Runs a libFuzzer target's function once on every file named (directories:
// every file in them), so the corpora and kept crash files replay in any build.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The input being replayed, named when the target aborts on it.
char current[4096];

void onAbort(int) {
    const char prefix[] = "aborted on input ";
    fwrite(prefix, 1, sizeof prefix - 1, stderr);
    fwrite(current, 1, strlen(current), stderr);
    fputc('\n', stderr);
}

int replay(const std::filesystem::path& path) {
    std::snprintf(current, sizeof current, "%s", path.c_str());
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGABRT, onAbort);
    int failures = 0, inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (!std::filesystem::is_directory(path)) {
            failures += replay(path);
            ++inputs;
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file()) {
                failures += replay(entry.path());
                ++inputs;
            }
    }
    std::printf("%d inputs replayed\n", inputs);
    return failures || inputs == 0 ? 1 : 0;
}
