/*
 * Sorts the words of a command line into positional arguments, valued options and flags, and gives
 * the commands typed access and a common way to report errors. parseArgs rejects unknown names at
 * once, but a number is checked only when seconds or integer asks for it. Those errors end the
 * process through fail, while usageStatus returns a status for the command to pass on.
 */
#include "cli.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files.h"

namespace tool {

bool Args::flag(const std::string& name) const {
    for (const auto& f : flags)
        if (f == name) return true;
    return false;
}

// An option given with an empty value counts as given: the result is "", not the fallback.
std::string Args::get(const std::string& name, const std::string& fallback) const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

double Args::seconds(const std::string& name, double fallback) const {
    auto it = options.find(name);
    if (it == options.end()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    // The first test catches text with no number at all, the second anything left over, as in
    // "1.5s". strtod also accepts "nan" and "inf", so callers must check the range.
    if (end == it->second.c_str() || *end)
        fail("--" + name + " needs a number of seconds, not '" + it->second + "'");
    return v;
}

long Args::integer(const std::string& name, long fallback) const {
    auto it = options.find(name);
    if (it == options.end()) return fallback;
    char* end = nullptr;
    // Base 10 is fixed: "010" is 10, and "0x10" fails because parsing stops at the x.
    const long v = std::strtol(it->second.c_str(), &end, 10);
    if (end == it->second.c_str() || *end)
        fail("--" + name + " needs a whole number, not '" + it->second + "'");
    return v;
}

Args parseArgs(int argc, char** argv, int first, std::initializer_list<const char*> valueOptions,
               std::initializer_list<const char*> flagOptions) {
    // The build writes the shell completion from these lists: value options end in '='.
    if (argc == first + 1 && !std::strcmp(argv[first], "--list-options")) {
        for (const char* name : valueOptions) std::printf("--%s=\n", name);
        for (const char* name : flagOptions) std::printf("--%s\n", name);
        // Each command accepts the output option without listing it, so it is printed separately.
        std::printf("-o=\n--output=\n");
        std::exit(0);
    }
    Args args;
    args.command = argv[0];
    auto isIn = [](const std::string& name, std::initializer_list<const char*> list) {
        for (const char* n : list)
            if (name == n) return true;
        return false;
    };
    for (int i = first; i < argc; ++i) {
        std::string word = argv[i];
        // A lone "-" and an empty word count as positional arguments.
        if (word.size() < 2 || word[0] != '-') {
            args.positional.push_back(word);
            continue;
        }
        // One dash works like two: -size and --size give the same name.
        std::string name = word.substr(word[1] == '-' ? 2 : 1);
        std::string value;
        // Only the first '=' splits, so --output=a=b has the value "a=b".
        const size_t eq = name.find('=');
        const bool inlineValue = eq != std::string::npos;
        if (inlineValue) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "o") name = "output";
        if (isIn(name, valueOptions) || name == "output") {
            if (!inlineValue) {
                // An option word where the value should be: the value was left out.
                const auto isOption = [&](const char* next) {
                    // Only names this command knows count as options here, so a value such as -5
                    // is still taken.
                    const std::string n = std::string(next).substr(next[1] == '-' ? 2 : 1);
                    return next[0] == '-' && (n == "o" || isIn(n, valueOptions) ||
                                              isIn(n, flagOptions) || n == "output");
                };
                if (i + 1 >= argc || isOption(argv[i + 1]))
                    fail("--" + name + " needs a value (see riziviz-tool " + args.command +
                         " --help)");
                value = argv[++i];
            }
            // When an option is repeated, the last value wins.
            args.options[name] = value;
        } else if (isIn(name, flagOptions) && !inlineValue) {
            args.flags.push_back(name);
        } else {
            fail("unknown option " + word + " (see riziviz-tool " + args.command + " --help)");
        }
    }
    return args;
}

void fail(const std::string& message) {
    std::fprintf(stderr, "riziviz-tool: %s\n", message.c_str());
    // std::exit does not run the destructors of local objects, so unfinished outputs have to be
    // removed explicitly before it.
    removeUncommittedOutputs();
    std::exit(1);
}

std::string unexpectedArgument(const Args& args, size_t allowed) {
    if (args.positional.size() <= allowed) return "";
    // `allowed` is also the index of the first surplus word: with 1 allowed, "ops x" names x.
    return "unexpected argument '" + args.positional[allowed] + "'";
}

int usageStatus(const Args& args, const char* usage, const std::string& problem) {
    // Tested before `problem`, so --help works on a command line that lacks required options.
    if (args.flag("help")) {
        std::printf("%s", usage);
        return 0;
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "riziviz-tool %s: %s\n(riziviz-tool %s --help shows the options)\n",
                     args.command.c_str(), problem.c_str(), args.command.c_str());
        return 1;
    }
    return -1;
}

}  // namespace tool
