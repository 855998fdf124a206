/*
 * Compresses a player into an LZMA-alone stream, cuts ELF programs down, and joins stub, check
 * word and stream into one launcher image, all in memory. The functions that can fail return a
 * message, empty on success. Whether the stream comes from encodeStream or from elsewhere,
 * assembleLauncher unpacks it with decodeStream and compares the result with the player. Trimming
 * therefore has to come before compression, so that the stream and the check word describe the
 * same bytes.
 */
#include "launcher/pack.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>

namespace launcher {

namespace {

// Lowest byte first: 0x1234 in 4 bytes is appended as 34 12 00 00. `bytes` may be at most 8, the
// width of value.
void appendLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void writeLe(uint8_t* p, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = uint8_t(value >> (8 * i));
}

}  // namespace

uint64_t readLe(const uint8_t* p, int bytes) {
    uint64_t value = 0;
    // Goes from the highest byte down: bytes 34 12 give 0x12, then 0x1234.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

std::string encodeStream(std::span<const uint8_t> player, uint32_t preset,
                         std::vector<uint8_t>& stream, const LzmaProperties* properties) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, preset)) return "unknown compression preset";
    if (properties) {
        options.lc = properties->lc;
        options.lp = properties->lp;
        options.pb = properties->pb;
    }
    // A dictionary beyond the input buys nothing and makes other decoders reserve it.
    const uint64_t fit = std::max<uint64_t>(player.size(), LZMA_DICT_SIZE_MIN);
    // Preset 9 asks for 64 MiB; a 1 MiB player lowers that to 1 MiB.
    options.dict_size = uint32_t(std::min<uint64_t>(options.dict_size, fit));
    options.ext_flags = 0;  // no end marker: the header carries the size
    const lzma_filter filters[] = {
        {LZMA_FILTER_X86, nullptr}, {LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // The decoder makes the same choice from kX86Filter; a stream made with the other setting
    // would not give the player back.
    const lzma_filter* chain = kX86Filter ? filters : filters + 1;

    stream.clear();
    // With lc 3, lp 0 and pb 2 the byte is (2 * 5 + 0) * 9 + 3 = 93; splitProperties takes it
    // apart again.
    stream.push_back(uint8_t((options.pb * 5 + options.lp) * 9 + options.lc));
    appendLe(stream, options.dict_size, 4);
    appendLe(stream, player.size(), 8);

    lzma_stream strm = LZMA_STREAM_INIT;
    lzma_ret ret = lzma_raw_encoder(&strm, chain);
    if (ret != LZMA_OK) return "cannot start the encoder (error " + std::to_string(ret) + ")";
    strm.next_in = player.data();
    strm.avail_in = player.size();
    size_t written = stream.size();
    // The encoder answers LZMA_OK when it runs out of output room, so each pass grows the buffer
    // and goes on at `written`, which counts the header too. next_out is set again because resize
    // may move the bytes.
    while (ret == LZMA_OK) {
        stream.resize(written + 65536 + player.size() / 2);
        strm.next_out = stream.data() + written;
        strm.avail_out = stream.size() - written;
        ret = lzma_code(&strm, LZMA_FINISH);
        written = stream.size() - strm.avail_out;
    }
    lzma_end(&strm);
    stream.resize(written);
    if (ret != LZMA_STREAM_END) return "compression failed (error " + std::to_string(ret) + ")";
    return {};
}

std::string trimProgram(std::vector<uint8_t>& program) {
    // 64-bit little-endian ELF header fields.
    constexpr size_t kHeaderBytes = 64, kPhOffset = 0x20, kShOffset = 0x28, kPhEntrySize = 0x36,
                     kPhCount = 0x38, kShEntrySize = 0x3A, kShCount = 0x3C, kShNames = 0x3E;
    constexpr size_t kSegmentOffset = 0x08, kSegmentFileSize = 0x20, kSegmentBytes = 0x38;
    constexpr uint8_t kMagic[] = {0x7F, 'E', 'L', 'F', 2, 1};
    if (program.size() < kHeaderBytes || !std::equal(kMagic, kMagic + 6, program.begin()))
        return "not a 64-bit little-endian ELF program";
    const uint8_t* h = program.data();
    const uint64_t table = readLe(h + kPhOffset, 8);
    const uint64_t entrySize = readLe(h + kPhEntrySize, 2);
    const uint64_t count = readLe(h + kPhCount, 2);
    // The offset is tested first so that the subtraction cannot wrap; the product of two 16-bit
    // fields fits in 64 bits.
    if (entrySize < kSegmentBytes || table > program.size() ||
        count * entrySize > program.size() - table)
        return "the program header table lies outside the file";
    // Starting at the table's end keeps the table even if no segment covers it.
    uint64_t end = table + count * entrySize;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* segment = h + table + i * entrySize;
        const uint64_t offset = readLe(segment + kSegmentOffset, 8);
        const uint64_t size = readLe(segment + kSegmentFileSize, 8);
        if (offset > program.size() || size > program.size() - offset)
            return "a segment lies outside the file";
        end = std::max(end, offset + size);
    }
    // Changes begin only after every check has passed, so a refused program stays as it was.
    writeLe(program.data() + kShOffset, 0, 8);
    writeLe(program.data() + kShEntrySize, 0, 2);
    writeLe(program.data() + kShCount, 0, 2);
    writeLe(program.data() + kShNames, 0, 2);
    program.resize(std::max<uint64_t>(end, kHeaderBytes));
    return {};
}

std::string assembleLauncher(std::span<const uint8_t> stub, std::span<const uint8_t> player,
                             std::span<const uint8_t> stream, std::vector<uint8_t>& file) {
    if (stub.size() > kCheckOffset)
        return "the stub is " + std::to_string(stub.size()) + " bytes, more than the " +
               std::to_string(kCheckOffset) + " that fit before the payload offset " +
               std::to_string(kPayloadOffset);
    HeapBytes decoded;
    Reason reason;
    if (!decodeStream(stream.data(), stream.size(), &decoded, &reason))
        return std::string("the payload does not unpack: ") + reason.text;
    // The four-iterator form also compares the lengths.
    const bool same =
        std::equal(decoded.data, decoded.data + decoded.size, player.begin(), player.end());
    std::free(decoded.data);
    if (!same) return "the payload does not unpack to the player";

    file.assign(stub.begin(), stub.end());
    // The zeros put the check word at kCheckOffset, where readLauncherFile seeks it.
    file.resize(kCheckOffset, 0);
    appendLe(file, playerCheck(player.data(), player.size()), kCheckSize);
    file.insert(file.end(), stream.begin(), stream.end());
    return {};
}

}  // namespace launcher
