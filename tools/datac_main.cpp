// riziviz-datac: compiles the show's sources in data/ at build time (the same
// compilers as riziviz-tool, without the built-in show that they produce).
//   riziviz-datac content SRC OUT
//   riziviz-datac font SRC OUT
//   riziviz-datac song SRC OUTDIR   (the five song tables as files in OUTDIR)
//   riziviz-datac rows CONTENT SONGDIR OUT
//                                   (the catalogue rows the compiled show uses, as a
//                                    header: source/show_rows.h)
#include <cstdio>
#include <cstring>
#include <string>

#include "files.h"
#include "source/content_source.h"
#include "source/font_compiler.h"
#include "source/lexer.h"
#include "source/show_rows.h"
#include "source/song_source.h"

namespace {

int compileContentSource(char** args) {
    const std::vector<uint8_t> blob = tool::compileContent(tool::readSourceText(args[0]), args[0]);
    tool::writeFile(args[1], blob.data(), blob.size());
    return 0;
}

int compileSongSource(char** args) {
    tool::writeSongDirectory(tool::compileSong(tool::readSourceText(args[0]), args[0]), args[1]);
    return 0;
}

int compileFontSource(char** args) {
    const std::vector<uint8_t> font = tool::compileFont(tool::readSourceText(args[0]), args[0]);
    tool::writeFile(args[1], font.data(), font.size());
    return 0;
}

int writeShowRows(char** args) {
    const tool::ContentSource content =
        tool::readContentBlob(tool::readFile(args[0], tool::kMaxBlobBytes), args[0]);
    const tool::SongSource song = tool::decodeSong(tool::readSongDirectory(args[1]), args[1]);
    const std::string header = tool::showRowsHeader(tool::showRows(content, song));
    tool::writeFile(args[2], header.data(), header.size());
    return 0;
}

struct Compiler {
    const char* kind;
    const char* operands;
    int operandCount;
    int (*run)(char** operands);
};

const Compiler kCompilers[] = {
    {"content", "SRC OUT", 2, compileContentSource},
    {"font", "SRC OUT", 2, compileFontSource},
    {"song", "SRC OUTDIR", 2, compileSongSource},
    {"rows", "CONTENT SONGDIR OUT", 3, writeShowRows},
};

}  // namespace

int main(int argc, char** argv) {
    for (const Compiler& c : kCompilers) {
        if (argc != 2 + c.operandCount || std::strcmp(c.kind, argv[1]) != 0) continue;
        try {
            return c.run(argv + 2);
        } catch (const tool::SourceError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "usage: riziviz-datac KIND OPERANDS (");
    for (const Compiler& c : kCompilers)
        std::fprintf(stderr, "%s%s %s", &c == kCompilers ? "" : " | ", c.kind, c.operands);
    std::fprintf(stderr, ")\n");
    return 1;
}
