// libFuzzer target for what a content blob file goes through before the engine
// loads it (riziviz-tool --content BLOB, content dump): the one decode-and-check
// step. Any bytes must be refused with a SourceError or accepted, and an accepted
// blob must dump to a source that builds back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "source/content_source.h"
#include "source/lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> blob(data, data + size);
    tool::ContentSource source;
    try {
        source = tool::readContentBlob(blob, "fuzz.rzb");
    } catch (const tool::SourceError&) {
        return 0;
    }
    const std::string dumped = tool::writeContent(source);
    try {
        if (tool::compileContent(dumped, "dumped.rzc") != blob) std::abort();
    } catch (const tool::SourceError&) {
        std::abort();  // an accepted blob dumped to a source that does not build
    }
    return 0;
}
