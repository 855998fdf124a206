#include "launcher/pack.h"

#include <lzma.h>

#include <algorithm>

#include "launcher/payload.h"

namespace launcher {

namespace {

void appendLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

std::string encodeStream(std::span<const uint8_t> player, uint32_t preset,
                         std::vector<uint8_t>& stream) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, preset)) return "unknown compression preset";
    // A dictionary beyond the input buys nothing and makes other decoders reserve it.
    const uint64_t fit = std::max<uint64_t>(player.size(), LZMA_DICT_SIZE_MIN);
    options.dict_size = uint32_t(std::min<uint64_t>(options.dict_size, fit));
    options.ext_flags = 0;  // no end marker: the header carries the size
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    stream.clear();
    stream.push_back(uint8_t((options.pb * 5 + options.lp) * 9 + options.lc));
    appendLe(stream, options.dict_size, 4);
    appendLe(stream, player.size(), 8);

    lzma_stream strm = LZMA_STREAM_INIT;
    lzma_ret ret = lzma_raw_encoder(&strm, filters);
    if (ret != LZMA_OK) return "cannot start the encoder (error " + std::to_string(ret) + ")";
    strm.next_in = player.data();
    strm.avail_in = player.size();
    size_t written = stream.size();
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

std::string assembleLauncher(std::span<const uint8_t> stub, std::span<const uint8_t> player,
                             std::span<const uint8_t> stream, std::vector<uint8_t>& file) {
    if (stub.size() > kCheckOffset)
        return "the stub is " + std::to_string(stub.size()) + " bytes, more than the " +
               std::to_string(kCheckOffset) + " that fit before the payload offset " +
               std::to_string(kPayloadOffset);
    std::vector<uint8_t> decoded;
    if (std::string error = decodeStream(stream, decoded); !error.empty())
        return "the payload does not unpack: " + error;
    if (!std::equal(decoded.begin(), decoded.end(), player.begin(), player.end()))
        return "the payload does not unpack to the player";

    file.assign(stub.begin(), stub.end());
    file.resize(kCheckOffset, 0);
    appendLe(file, playerCheck(player), kCheckSize);
    file.insert(file.end(), stream.begin(), stream.end());
    return {};
}

}  // namespace launcher
