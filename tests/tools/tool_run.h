// Running riziviz-tool from a test: a command line through the shell, its exit
// status and everything it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tool {

inline const std::string kTool = RIZIVIZ_BINARY_DIR "/tools/riziviz-tool";

inline std::string shellWord(const std::string& s) {
    return "'" + s + "'";
}

struct Outcome {
    int status;          // exit status; 128 + n when killed by signal n
    std::string output;  // stdout and stderr
};

inline Outcome run(const std::string& command) {
    Outcome r{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.output.append(buffer, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace tool
