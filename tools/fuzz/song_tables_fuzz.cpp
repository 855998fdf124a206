// libFuzzer target for a song directory's five tables as riziviz-tool reads them
// (--song DIR, song dump): decode and check. The input holds the sizes of the
// first four tables (16-bit little-endian each), then the tables in file order;
// the last table takes the rest. Any tables must be refused with a SourceError or
// accepted, and accepted tables must dump to a source that builds back to them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "source/lexer.h"
#include "source/song_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    tool::SongTablesData tables;
    std::vector<uint8_t>* parts[5] = {&tables.notePatterns, &tables.patternOrder,
                                      &tables.unitStreams, &tables.parameters,
                                      &tables.delayLengths};
    size_t at = 8;
    for (int i = 0; i < 5; ++i) {
        size_t length = i < 4 ? size_t(data[2 * i] | data[2 * i + 1] << 8) : size - at;
        if (length > size - at) length = size - at;
        parts[i]->assign(data + at, data + at + length);
        at += length;
    }
    tool::SongSource song;
    try {
        song = tool::decodeSong(tables, "fuzz");
        tool::checkSong(song, "fuzz");
    } catch (const tool::SourceError&) {
        return 0;
    }
    tool::SongTablesData again;
    try {
        again = tool::compileSong(tool::writeSong(song), "dumped.rzs");
    } catch (const tool::SourceError&) {
        std::abort();  // accepted tables dumped to a source that does not build
    }
    const std::vector<uint8_t>* back[5] = {&again.notePatterns, &again.patternOrder,
                                           &again.unitStreams, &again.parameters,
                                           &again.delayLengths};
    for (int i = 0; i < 5; ++i)
        if (*back[i] != *parts[i]) std::abort();
    return 0;
}
