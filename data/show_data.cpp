// Accessors for the built-in show data.
#include "content/show_data.h"

#include <algorithm>
#include <cstring>

#include "content/loader.h"
#include "texgen/generator.h"

extern "C" const unsigned char kShowContent[];
extern "C" const unsigned long kShowContent_size;
extern "C" const unsigned char kShowFont[];
extern "C" const unsigned long kShowFont_size;
extern "C" const unsigned char kSongNotePatterns[], kSongPatternOrder[], kSongUnitStreams[],
    kSongParameters[], kSongDelayLengths[];
extern "C" const unsigned long kSongNotePatterns_size, kSongPatternOrder_size,
    kSongUnitStreams_size, kSongParameters_size, kSongDelayLengths_size;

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

void loadBuiltInFont() {
    // The compiler writes the whole layout; a shorter file would leave the rest as it was.
    const size_t size = std::min<size_t>(kShowFont_size, sizeof texgen::gen.fontData);
    std::memcpy(texgen::gen.fontData, kShowFont, size);
}

synth::SongTables builtInSong() {
    synth::SongTables song;
    song.notePatterns = kSongNotePatterns;
    song.notePatternsSize = kSongNotePatterns_size;
    song.patternOrder = kSongPatternOrder;  // the compiler wrote all 594 bytes
    song.unitStreams = kSongUnitStreams;
    song.unitStreamsSize = kSongUnitStreams_size;
    song.parameters = kSongParameters;
    song.parametersSize = kSongParameters_size;
    song.delayLengths = kSongDelayLengths;
    song.delayLengthsSize = kSongDelayLengths_size;
    return song;
}

}  // namespace content
