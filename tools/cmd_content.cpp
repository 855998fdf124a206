// riziviz-tool content build|check|dump: the content source compiler, its checks
// and the decompiler.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli.h"
#include "source/content_source.h"
#include "source/lexer.h"

namespace tool {

namespace {

const char kUsage[] =
    "usage: riziviz-tool content build SRC -o BLOB   compile a content source into a blob file\n"
    "       riziviz-tool content check SRC           check a content source, write nothing\n"
    "       riziviz-tool content dump BLOB [-o SRC]  write a blob file back as source text\n"
    "Errors name the source file and line. The language: docs/content-format.md.\n";

std::string readText(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int runContent(int argc, char** argv) {
    const Args args = parseArgs(argc, argv, 1, {}, {"help"});
    const std::string action = args.positional.empty() ? "" : args.positional[0];
    const bool wellFormed =
        args.positional.size() == 2 && (action == "build" || action == "check" || action == "dump");
    if (const int status = usageStatus(args, kUsage, wellFormed); status >= 0) return status;
    const std::string& input = args.positional[1];
    try {
        if (action == "build") {
            if (!args.has("output")) fail("content build needs -o BLOB");
            const std::vector<uint8_t> blob = compileContent(readText(input), input);
            writeFile(args.get("output"), blob.data(), blob.size());
        } else if (action == "check") {
            checkContent(parseContent(readText(input), input), input);
            std::printf("%s: ok\n", input.c_str());
        } else {
            writeTextOutput(args, writeContent(decodeContent(readFile(input), input)));
        }
    } catch (const SourceError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace tool
