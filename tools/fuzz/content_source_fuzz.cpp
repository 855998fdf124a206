// libFuzzer target for the content source parser and checker. Any text must be
// either rejected with a SourceError or compiled, and a compiled blob must dump
// and build back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "source/content_source.h"
#include "source/lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> blob;
    try {
        blob = tool::compileContent(text, "fuzz.rzc");
    } catch (const tool::SourceError&) {
        return 0;
    }
    const std::string dumped = tool::writeContent(tool::decodeContent(blob, "fuzz.rzb"));
    if (tool::compileContent(dumped, "dumped.rzc") != blob) std::abort();
    return 0;
}
