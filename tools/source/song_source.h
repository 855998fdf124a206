// The song source: the readable text form of the five song tables (data/song.rzs
// is one; the format is described at the top of that file).
//
//   build: text -> SongSource (parseSong) -> checks (checkSong) -> tables (encodeSong)
//   dump:  tables -> SongSource (decodeSong) -> checks -> text (writeSong)
//
// Dump then build gives the same bytes: every byte of the tables has exactly one
// place in a SongSource, and the writer can spell every value the checks allow.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "synth/song.h"
#include "synth/synth.h"

namespace tool {

struct SourceUnit {
    int line = 0;
    uint8_t opcode = 0;
    uint8_t bytes[synth::kRegisters] = {};  // the unit's parameter bytes, in order
};

struct SourceBlock {
    int line = 0;  // where the block's instrument is named (0: none)
    std::vector<SourceUnit> units;
};

struct SourcePattern {
    int line = 0;
    std::string name;
    std::array<uint8_t, synth::kRowsPerPattern> rows{};
};

struct SongSource {
    std::vector<uint16_t> delayLengths;
    int delaysLine = 0;
    std::vector<SourcePattern> patterns;                     // index = pattern number
    std::array<std::vector<uint8_t>, synth::kTracks> order;  // pattern numbers per track
    std::array<int, synth::kTracks> orderLines{};
    std::array<SourceBlock, synth::kBlocks> blocks;  // tracks 0 to 10, then the master
};

// The five tables as the engine reads them.
struct SongTablesData {
    std::vector<uint8_t> notePatterns, patternOrder, unitStreams, parameters, delayLengths;
    synth::SongTables tables() const;  // views into the vectors
};

// File names of the tables in a song directory, in SongTablesData order.
extern const char* const kSongTableFiles[5];

// All of these throw SourceError with "file:line: message".
SongSource parseSong(const std::string& text, const std::string& file);
void checkSong(const SongSource& song, const std::string& file);
SongTablesData encodeSong(const SongSource& song);
SongSource decodeSong(const SongTablesData& tables, const std::string& file);
std::string writeSong(const SongSource& song);

// parse + check + encode.
SongTablesData compileSong(const std::string& text, const std::string& file);

// The tables of a song directory (the five files) and back; throw SourceError.
SongTablesData readSongDirectory(const std::string& dir);
void writeSongDirectory(const SongTablesData& tables, const std::string& dir);

}  // namespace tool
