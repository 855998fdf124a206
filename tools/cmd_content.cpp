// riziviz-tool content build|check|dump|ops: the content source compiler, its
// checks, the decompiler and the words of the language.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli.h"
#include "files.h"
#include "source/content_names.h"
#include "source/content_source.h"
#include "source/lexer.h"
#include "texgen/generator.h"
#include "timeline/actions.h"

namespace tool {

namespace {

const char kUsage[] =
    "usage: riziviz-tool content build SRC -o BLOB   compile a content source into a blob file\n"
    "       riziviz-tool content check SRC           check a content source, write nothing\n"
    "       riziviz-tool content dump BLOB [-o SRC]  write a blob file back as source text\n"
    "       riziviz-tool content ops                 list operators, object kinds, modifier\n"
    "                                                types, modes and actions\n"
    "Errors name the source file and line. The language: docs/content-format.md.\n";

// The words the compiler reads, from the tables it reads them from.
void printLanguage() {
    std::printf("texture operators (name, opcode, argument bytes):\n");
    // The opcode is the index into the table, so the order of the entries is part of the content
    // format. Entries without a name are still listed, as "op N".
    for (int op = 0; op < texgen::kOpCodeCount; ++op) {
        const texgen::OperatorInfo& info = texgen::kOperators[op];
        std::printf("  %-16s %2d ", info.name ? info.name : "op N", op);
        // argCount may be larger than the number of arguments the table can describe. The index is
        // tested before info.args is read, and arguments beyond the table or without a name print
        // as "byte".
        for (int a = 0; a < info.argCount; ++a)
            std::printf(" %s",
                        a < texgen::kMaxOpArgs && info.args[a].name ? info.args[a].name : "byte");
        // Opcode 15 is shown with a quoted text after its argument bytes, a form the argument
        // table does not express.
        if (op == 15) std::printf(" \"TEXT\"");
        std::printf("%s%s\n", info.summary ? "  - " : "", info.summary ? info.summary : "");
    }
    for (const NameTable* table :
         {&kObjectKinds, &kModifierTypes, &kReplicatorModes, &kBlendModes, &kNormalModes}) {
        // `what` holds the singular; the format string adds the plural s.
        std::printf("\n%ss:\n", table->what);
        for (int i = 0; i < table->count; ++i)
            std::printf("  %-16s %3d\n", table->entries[i].name, table->entries[i].value);
    }
    std::printf("\nactions (name, type, parameters with their ranges):\n");
    for (int type = 0; type < timeline::kActionTypeCount; ++type) {
        const timeline::ActionInfo& info = timeline::kActions[type];
        // Unlike the operators, action types without a name are left out of the list.
        if (!info.name) continue;
        std::printf("  %-16s %2d ", info.name, type);
        for (int k = 0; k < info.operandCount; ++k)
            std::printf(" %s %d..%d", info.operands[k].name, info.operands[k].min,
                        info.operands[k].max);
        std::printf("%s\n", info.timed ? " over M:SS.mmm" : "");
    }
}

// Returns the first problem found, or "" when the command line is usable. The order matters: the
// action is settled before its file arguments are counted, and runContent indexes the positional
// arguments without further tests on the strength of this result.
std::string problemOf(const Args& args) {
    const std::string action = args.positional.empty() ? "" : args.positional[0];
    if (action.empty()) return "missing the action: build, check, dump or ops";
    // ops takes no file, so it must leave before the test for a second argument.
    if (action == "ops") return unexpectedArgument(args, 1);
    if (action != "build" && action != "check" && action != "dump")
        return "unknown action '" + action + "' (build, check, dump or ops)";
    if (args.positional.size() < 2)
        return "content " + action + " needs a " + (action == "dump" ? "BLOB" : "SRC") + " file";
    if (const std::string extra = unexpectedArgument(args, 2); !extra.empty()) return extra;
    // Only build insists on an output; dump may go without one.
    if (action == "build" && !args.has("output")) return "missing -o BLOB";
    if (action == "check" && args.has("output")) return "content check writes nothing; drop -o";
    return "";
}

}  // namespace

int runContent(int argc, char** argv) {
    const Args args = parseArgs(argc, argv, 1, {}, {"help"});
    // problemOf runs even when --help is given, so it has to cope with an empty command line;
    // usageStatus then ignores what it found.
    if (const int status = usageStatus(args, kUsage, problemOf(args)); status >= 0) {
        // Status 0 comes only from --help, which therefore shows the word lists after the usage
        // text. A faulty command line skips them.
        if (status == 0) {
            std::printf("\n");
            printLanguage();
        }
        return status;
    }
    // problemOf has made sure that an action is present and, for all but ops, a file name at index
    // 1.
    const std::string& action = args.positional[0];
    if (action == "ops") {
        printLanguage();
        return 0;
    }
    const std::string& input = args.positional[1];
    try {
        if (action == "build") {
            // The output place is checked before the source is read.
            OutputFile out(args.get("output"));
            // A SourceError thrown here skips both the write and the commit, so a source with
            // errors never becomes a finished blob.
            const std::vector<uint8_t> blob = compileContent(readSourceText(input), input);
            out.write(blob.data(), blob.size());
            out.commit();
        } else if (action == "check") {
            // Parsing and checking are separate steps, and either may throw; the ok line is
            // reached only when both pass.
            checkContent(parseContent(readSourceText(input), input), input);
            std::printf("%s: ok\n", input.c_str());
        } else {
            // The read is limited to kMaxBlobBytes, and the blob is decoded completely before any
            // text is written.
            const ContentSource source = readContentBlob(readFile(input, kMaxBlobBytes), input);
            writeTextOutput(args.get("output"), writeContent(source));
        }
    } catch (const SourceError& e) {
        // fail does not return, so the status 0 below stands for success only.
        fail(e.what());
    }
    return 0;
}

}  // namespace tool
