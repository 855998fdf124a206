// riziviz-datac: compiles the show's sources in data/ at build time (the same
// compilers as riziviz-tool, without the built-in show that they produce).
//   riziviz-datac content SRC OUT
//   riziviz-datac font SRC OUT
//   riziviz-datac song SRC OUTDIR   (the five song tables as files in OUTDIR)
#include <cstdio>
#include <cstring>
#include <string>

#include "files.h"
#include "source/content_source.h"
#include "source/font_compiler.h"
#include "source/lexer.h"
#include "source/song_source.h"

namespace {

int compileContentSource(const char* source, const char* output) {
    const std::vector<uint8_t> blob = tool::compileContent(tool::readSourceText(source), source);
    tool::writeFile(output, blob.data(), blob.size());
    return 0;
}

int compileSongSource(const char* source, const char* outputDir) {
    tool::writeSongDirectory(tool::compileSong(tool::readSourceText(source), source), outputDir);
    return 0;
}

int compileFontSource(const char* source, const char* output) {
    const std::vector<uint8_t> font = tool::compileFont(tool::readSourceText(source), source);
    tool::writeFile(output, font.data(), font.size());
    return 0;
}

struct Compiler {
    const char* kind;
    int (*run)(const char* source, const char* output);
};

const Compiler kCompilers[] = {
    {"content", compileContentSource},
    {"font", compileFontSource},
    {"song", compileSongSource},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4) {
        for (const Compiler& c : kCompilers) {
            if (std::strcmp(c.kind, argv[1]) != 0) continue;
            try {
                return c.run(argv[2], argv[3]);
            } catch (const tool::SourceError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                return 1;
            }
        }
    }
    std::fprintf(stderr, "usage: riziviz-datac KIND SOURCE OUTPUT (kinds:");
    for (const Compiler& c : kCompilers) std::fprintf(stderr, " %s", c.kind);
    std::fprintf(stderr, ")\n");
    return 1;
}
