// Accessors for the built-in show data.
#include "content/show_data.h"

#include "content/loader.h"

extern "C" const unsigned char kShowContent[];
extern "C" const unsigned long kShowContent_size;

namespace content {

ContentBlob builtInContent() {
    ContentBlob blob;
    // The build wrote the file with the compiler, so it opens; an empty blob is
    // what a damaged one would load as.
    if (!openBlobFile(kShowContent, kShowContent_size, blob)) blob = ContentBlob{};
    return blob;
}

void useBuiltInContent() {
    useContent(builtInContent());
}

}  // namespace content
