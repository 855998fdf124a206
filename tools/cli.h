// Command-line plumbing shared by the tools: options and errors.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace tool {

struct Args {
    std::string command;  // for messages: "frame", "content", ...
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;  // --name value
    std::vector<std::string> flags;              // --name

    bool flag(const std::string& name) const;
    bool has(const std::string& name) const { return options.count(name) != 0; }
    std::string get(const std::string& name, const std::string& fallback = "") const;
    double seconds(const std::string& name, double fallback) const;
    long integer(const std::string& name, long fallback) const;
};

// Parses argv[first..]. Options named in valueOptions take the next word as value
// (also as --name=value); every other --word is a flag. Unknown dashes fail. A lone
// --list-options prints the options one a line and exits (for the shell completion).
Args parseArgs(int argc, char** argv, int first, std::initializer_list<const char*> valueOptions,
               std::initializer_list<const char*> flagOptions);

// "unexpected argument 'X'" for the first positional argument beyond `allowed`,
// else "".
std::string unexpectedArgument(const Args& args, size_t allowed);

// The common start of a command: with --help the usage goes to standard output
// (status 0); a `problem` with the command line is named on standard error with a
// pointer to --help (status 1). Returns -1 when the command should go on.
int usageStatus(const Args& args, const char* usage, const std::string& problem);

// Prints "riziviz-tool: message" on stderr, removes the outputs not yet complete
// and exits with status 1.
[[noreturn]] void fail(const std::string& message);

}  // namespace tool
