/*
 * Reads the payload from the launcher file and unpacks it through liblzma's streaming interface,
 * with vectors for the data and strings for errors, where an empty string means success.
 * readLauncherFile fills the check word and the stream; unpackPlayer then decodes the stream and
 * verifies the player's CRC-32. decodeStream trusts the size in the header only after readHeader
 * has bounded it. When decoding or the check fails, the player vector is left empty.
 */
#include "launcher/payload.h"

#include <lzma.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace launcher {

namespace {

// Bytes 00 10 00 00 give 4096. Widening before the shift keeps a high top byte out of the sign bit
// of an int.
uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// decodeStream sends here any result of lzma_code but LZMA_STREAM_END, which is why LZMA_OK counts
// as a failure.
std::string lzmaFailure(lzma_ret ret) {
    switch (ret) {
        case LZMA_MEM_ERROR:
            return "out of memory while unpacking the player";
        case LZMA_OPTIONS_ERROR:
        case LZMA_PROG_ERROR:  // liblzma's answer to lc + lp above 4
            return "the payload's compression properties are not supported";
        case LZMA_DATA_ERROR:
            return "the payload is damaged (corrupt compressed data)";
        case LZMA_OK:  // the input ended with the decoder still wanting more
        case LZMA_BUF_ERROR:
            return "the payload is truncated";
        default:
            return "the player could not be unpacked (decoder error " + std::to_string(ret) + ")";
    }
}

}  // namespace

// Each 45 taken off is one pb and each 9 after that one lp: 102 is 2 * 45 + 1 * 9 + 3, so pb is 2,
// lp is 1 and lc is 3.
LzmaProperties splitProperties(uint8_t properties) {
    LzmaProperties p;
    uint32_t d = properties;
    while (d > 44) {
        d -= 45;
        ++p.pb;
    }
    while (d > 8) {
        d -= 9;
        ++p.lp;
    }
    p.lc = d;
    // With lc 3 and lp 1 this is 1846 + 768 * 16 = 14134.
    p.probabilityEntries = 1846 + (768u << (p.lc + p.lp));
    return p;
}

std::string readHeader(std::span<const uint8_t> stream, PayloadHeader& header) {
    // Both length tests must precede the reads of bytes 0 and 5 to 8 below.
    if (stream.empty()) return "the launcher carries no payload (nothing after its stub)";
    if (stream.size() < kHeaderSize) return "the payload is truncated (shorter than its header)";
    header.properties = splitProperties(stream[0]);
    header.unpackedSize = readLe32(&stream[5]);
    // The largest byte that passes is 224, which splits into pb 4, lp 4 and lc 8.
    if (header.properties.pb > 4) return "the payload's properties byte is invalid";
    // Tested ahead of the limit so that a stream without a recorded size gets its own message.
    if (header.unpackedSize == kUnknownSize) return "the payload does not record the player's size";
    if (header.unpackedSize == 0) return "the payload records an empty player";
    if (header.unpackedSize > kMaxPlayerSize)
        return "the payload records an implausible player size (" +
               std::to_string(header.unpackedSize) + " bytes)";
    return {};
}

std::string decodeStream(std::span<const uint8_t> stream, std::vector<uint8_t>& out) {
    // Cleared first, so a refused header does not leave an earlier player behind.
    out.clear();
    PayloadHeader header;
    if (std::string error = readHeader(stream, header); !error.empty()) return error;

    lzma_options_lzma options{};
    // The dictionary follows the player's size, not the header's own field: no match reaches
    // further back than the start of the output.
    options.dict_size =
        header.unpackedSize < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : header.unpackedSize;
    options.lc = header.properties.lc;
    options.lp = header.properties.lp;
    options.pb = header.properties.pb;
    // Our own packer writes no end marker; a stream from other encoders may carry one.
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(options, header.unpackedSize);
    const lzma_filter filters[] = {
        {LZMA_FILTER_X86, nullptr}, {LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    const lzma_filter* chain = kX86Filter ? filters : filters + 1;

    lzma_stream strm = LZMA_STREAM_INIT;
    lzma_ret ret = lzma_raw_decoder(&strm, chain);
    if (ret != LZMA_OK) return lzmaFailure(ret);
    // Sized once to the recorded length, which also caps what the decoder can write through
    // avail_out.
    out.assign(header.unpackedSize, 0);
    strm.next_in = stream.data() + kHeaderSize;
    strm.avail_in = stream.size() - kHeaderSize;
    strm.next_out = out.data();
    strm.avail_out = out.size();
    // One call is enough because the whole input and the whole output buffer are on offer;
    // LZMA_FINISH tells the decoder that no more input will come.
    ret = lzma_code(&strm, LZMA_FINISH);
    const size_t produced = strm.total_out;
    const size_t leftover = strm.avail_in;
    lzma_end(&strm);

    if (ret != LZMA_STREAM_END) {
        out.clear();
        return lzmaFailure(ret);
    }
    if (produced != header.unpackedSize) {
        out.clear();
        return "the payload decodes to " + std::to_string(produced) + " bytes, not " +
               std::to_string(header.unpackedSize);
    }
    // A stream that unpacks correctly is still refused if input remains: the payload must end
    // where the compressed data does.
    if (leftover != 0) {
        out.clear();
        return "the payload has " + std::to_string(leftover) + " stray bytes after its end";
    }
    return {};
}

// Taken over the unpacked bytes, so it covers the decoder's result as well as the stored stream.
uint32_t playerCheck(std::span<const uint8_t> player) {
    return lzma_crc32(player.data(), player.size(), 0);
}

std::string unpackPlayer(uint32_t check, std::span<const uint8_t> stream,
                         std::vector<uint8_t>& player) {
    if (std::string error = decodeStream(stream, player); !error.empty()) return error;
    if (playerCheck(player) != check) {
        player.clear();
        return "the payload is damaged (the unpacked player fails its check)";
    }
    return {};
}

std::string readLauncherFile(const char* path, uint32_t& check, std::vector<uint8_t>& stream) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return std::string("cannot open ") + path + ": " + std::strerror(errno);
    std::string error;
    uint8_t word[kCheckSize];
    // Stays -1 if the seek fails, so a failed fseeko and a failed ftello share one branch.
    off_t length = -1;
    if (fseeko(file, 0, SEEK_END) == 0) length = ftello(file);
    if (length < 0) {
        // The text is built before fclose, which may change errno.
        error = std::string("cannot read ") + path + ": " + std::strerror(errno);
    } else if (length < off_t(kPayloadOffset)) {
        error = "the launcher file is shorter than its stub (" + std::to_string(length) +
                " bytes); the player was never attached";
    } else if (length - off_t(kPayloadOffset) > off_t(kMaxPlayerSize)) {
        error = "the payload is larger than any player";
    } else {
        // A file that ends exactly at kPayloadOffset gives an empty stream and no error here;
        // readHeader reports it later.
        stream.resize(size_t(length - off_t(kPayloadOffset)));
        // One seek serves both reads because the stream follows the check word directly.
        if (fseeko(file, kCheckOffset, SEEK_SET) != 0 ||
            std::fread(word, 1, kCheckSize, file) != kCheckSize ||
            std::fread(stream.data(), 1, stream.size(), file) != stream.size()) {
            // No errno text here: a short read at the end of the file need not set it.
            error = std::string("cannot read ") + path;
            stream.clear();
        } else {
            // `check` is written only on this path, so the caller must look at the error first.
            check = readLe32(word);
        }
    }
    std::fclose(file);
    return error;
}

}  // namespace launcher
