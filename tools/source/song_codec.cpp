// SongSource to the five tables and back, and song directories.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "files.h"
#include "source/lexer.h"
#include "source/song_source.h"
#include "synth/unit_table.h"

namespace tool {

// The order matches the parts arrays in readSongDirectory and writeSongDirectory. Change all three
// together, or a table ends up in another table's file.
const char* const kSongTableFiles[5] = {"note_patterns.bin", "pattern_order.bin",
                                        "unit_streams.bin", "parameters.bin", "delay_lengths.bin"};

// Lends out pointers into the vectors: they hold only while this object lives and its vectors are
// not changed. The pattern order goes without a size; decodeSong expects exactly kOrderBytes of
// it.
synth::SongTables SongTablesData::tables() const {
    synth::SongTables t;
    t.notePatterns = notePatterns.data();
    t.notePatternsSize = notePatterns.size();
    t.patternOrder = patternOrder.data();
    t.unitStreams = unitStreams.data();
    t.unitStreamsSize = unitStreams.size();
    t.parameters = parameters.data();
    t.parametersSize = parameters.size();
    t.delayLengths = delayLengths.data();
    t.delayLengthsSize = delayLengths.size();
    return t;
}

// Needs known opcodes, since the result of unitInfo is used without a test. The parameter bytes of
// all units form one stream without separators; only the opcode's parameter count tells where a
// unit's bytes end.
SongTablesData encodeSong(const SongSource& song) {
    SongTablesData out;
    for (const SourcePattern& p : song.patterns)
        out.notePatterns.insert(out.notePatterns.end(), p.rows.begin(), p.rows.end());
    for (const std::vector<uint8_t>& order : song.order)
        out.patternOrder.insert(out.patternOrder.end(), order.begin(), order.end());
    for (const SourceBlock& block : song.blocks) {
        for (const SourceUnit& unit : block.units) {
            out.unitStreams.push_back(unit.opcode);
            const int count = synth::unitInfo(unit.opcode)->paramCount;
            out.parameters.insert(out.parameters.end(), unit.bytes, unit.bytes + count);
        }
        // An empty block gets its end byte too, so that decodeSong can tell the blocks apart by
        // counting end bytes.
        out.unitStreams.push_back(synth::kOpcodeEnd);
    }
    for (uint16_t length : song.delayLengths) {
        // Low byte first: 300 is 0x012C and is stored as 2C 01.
        out.delayLengths.push_back(uint8_t(length & 0xFF));
        out.delayLengths.push_back(uint8_t(length >> 8));
    }
    return out;
}

// Undoes encodeSong with two cursors, one over the opcodes and one over the parameters. Pattern
// names are not in the tables, so the patterns are numbered: the one at byte 128 becomes p2.
SongSource decodeSong(const SongTablesData& tables, const std::string& file) {
    auto fail = [&](const std::string& message) { sourceError(file, 0, message); };
    SongSource song;
    if (tables.notePatterns.size() % synth::kRowsPerPattern)
        fail("the note-pattern table is not a whole number of 64-byte patterns");
    for (size_t i = 0; i < tables.notePatterns.size(); i += synth::kRowsPerPattern) {
        SourcePattern p;
        p.name = "p" + std::to_string(i / synth::kRowsPerPattern);
        std::copy_n(tables.notePatterns.begin() + long(i), synth::kRowsPerPattern, p.rows.begin());
        song.patterns.push_back(p);
    }
    // The size must be exact before the loop below slices the table by track without further
    // tests.
    if (tables.patternOrder.size() != synth::kOrderBytes)
        fail("the pattern order has " + std::to_string(tables.patternOrder.size()) +
             " bytes, not " + std::to_string(synth::kOrderBytes));
    for (size_t t = 0; t < synth::kTracks; ++t) {
        const auto first = tables.patternOrder.begin() + long(t * synth::kOrderEntries);
        song.order[t].assign(first, first + synth::kOrderEntries);
    }
    size_t op = 0, param = 0;
    for (size_t b = 0; b < synth::kBlocks; ++b) {
        // op runs on from block to block. The break on an end byte skips the loop's ++op, so the
        // one after the loop steps over that byte.
        for (;; ++op) {
            if (op >= tables.unitStreams.size())
                fail("the unit streams end inside stream " + std::to_string(b) + " of 12");
            const uint8_t opcode = tables.unitStreams[op];
            if (opcode == synth::kOpcodeEnd) break;
            const synth::UnitInfo* info = synth::unitInfo(opcode);
            if (!info)
                fail("unit stream byte " + std::to_string(op) + ": opcode " +
                     std::to_string(opcode) + " is not a unit (1..10)");
            SourceUnit unit;
            unit.opcode = opcode;
            // Tested before the copy, which would otherwise read past the parameter table.
            if (param + size_t(info->paramCount) > tables.parameters.size())
                fail("the parameter stream ends inside a " + std::string(info->name));
            std::copy_n(tables.parameters.begin() + long(param), info->paramCount, unit.bytes);
            param += size_t(info->paramCount);
            song.blocks[b].units.push_back(unit);
        }
        ++op;
    }
    // Both cursors must land exactly on the ends of their tables; bytes left over mean that the
    // opcodes and parameters do not match the block count.
    if (op != tables.unitStreams.size())
        fail(std::to_string(tables.unitStreams.size() - op) + " bytes follow the 12 unit streams");
    if (param != tables.parameters.size())
        fail(std::to_string(tables.parameters.size() - param) +
             " parameter bytes are left over after the units");
    // The loop reads bytes in pairs, so an odd size would make its last step read past the end.
    if (tables.delayLengths.size() % 2) fail("the delay length table has an odd size");
    for (size_t i = 0; i < tables.delayLengths.size(); i += 2)
        song.delayLengths.push_back(
            uint16_t(tables.delayLengths[i] | tables.delayLengths[i + 1] << 8));
    return song;
}

SongTablesData readSongDirectory(const std::string& dir) {
    SongTablesData tables;
    std::vector<uint8_t>* parts[5] = {&tables.notePatterns, &tables.patternOrder,
                                      &tables.unitStreams, &tables.parameters,
                                      &tables.delayLengths};
    for (int i = 0; i < 5; ++i) {
        const std::string path = (std::filesystem::path(dir) / kSongTableFiles[i]).string();
        // readInput reports success by an empty string. The first file that fails ends the
        // reading, with its own path in the message.
        if (const std::string error = readInput(path, kMaxTableBytes, *parts[i]); !error.empty())
            sourceError(path, 0, error);
    }
    return tables;
}

void writeSongDirectory(const SongTablesData& tables, const std::string& dir) {
    const std::vector<uint8_t>* parts[5] = {&tables.notePatterns, &tables.patternOrder,
                                            &tables.unitStreams, &tables.parameters,
                                            &tables.delayLengths};
    // The error_code form keeps create_directories from throwing its own exception type, so
    // callers see a SourceError here as well.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) sourceError(dir, 0, error.message());
    // All five complete before any is renamed into place: a failure leaves none.
    std::unique_ptr<OutputFile> files[5];
    for (int i = 0; i < 5; ++i) {
        files[i] = std::make_unique<OutputFile>(
            (std::filesystem::path(dir) / kSongTableFiles[i]).string());
        files[i]->write(parts[i]->data(), parts[i]->size());
    }
    for (const auto& f : files) f->commit();
}

}  // namespace tool
