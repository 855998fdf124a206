// The payload: properties split, header fields used and ignored, checked decoding, and
// the launcher file layout.
#include <random>

#include "fixture.h"

namespace launcher_test {
namespace {

using launcher::kCheckOffset;
using launcher::kPayloadOffset;

// Byte 0x5D is 93: taking away 45 twice leaves 3, so pb is 2, lp is 0 and lc is 3. Byte 224 is 4 *
// 45 + 4 * 9 + 8. The split itself accepts 225 and reports pb 5; refusing such a byte is left to
// decodeStream, which a later test checks.
TEST(Properties, SplitByRepeatedSubtraction) {
    // The byte is (pb * 5 + lp) * 9 + lc; the table has 1846 + (768 << (lc + lp)) entries.
    struct Case {
        uint8_t byte;
        uint32_t lc, lp, pb, entries;
    };
    const Case cases[] = {
        {0x5D, 3, 0, 2, 1846 + 768 * 8},  // 7990: the usual defaults
        {0x00, 0, 0, 0, 2614},
        {8, 8, 0, 0, 1846 + (768u << 8)},
        {9, 0, 1, 0, 1846 + 768 * 2},
        {45, 0, 0, 1, 2614},
        {224, 8, 4, 4, 1846 + (768u << 12)},  // the largest valid byte
        {225, 0, 0, 5, 2614},                 // pb 5: not a valid stream
    };
    for (const Case& c : cases) {
        const launcher::LzmaProperties p = launcher::splitProperties(c.byte);
        EXPECT_EQ(p.lc, c.lc) << int(c.byte);
        EXPECT_EQ(p.lp, c.lp) << int(c.byte);
        EXPECT_EQ(p.pb, c.pb) << int(c.byte);
        EXPECT_EQ(p.probabilityEntries, c.entries) << int(c.byte);
    }
    EXPECT_EQ(launcher::splitProperties(0x5D).probabilityEntries, 7990u);
    EXPECT_EQ(launcher::splitProperties(0).probabilityEntries, 2614u);
}

Bytes scriptPlayer() {
    return toBytes("#!/bin/sh\n# a small player for the tests\necho \"played $*\" > marker\n");
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Random bytes
// hardly compress, which makes the stream about as long as the player.
Bytes randomBytes(size_t size) {
    std::mt19937 generator(1234);
    Bytes bytes(size);
    for (auto& b : bytes) b = uint8_t(generator());
    return bytes;
}

TEST(Stream, EncoderHeaderHoldsPropertiesAndRealSize) {
    const Bytes player = scriptPlayer();
    const Bytes stream = encode(player);
    // More than 13 bytes means a whole header plus some data, and stopping here keeps the indexing
    // below within the stream.
    ASSERT_GT(stream.size(), 13u);
    EXPECT_EQ(stream[0], 0x5D);  // lc 3, lp 0, pb 2
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i) size |= uint64_t(stream[5 + i]) << (8 * i);
    EXPECT_EQ(size, player.size());
}

TEST(Stream, OwnAndXzStreamsDecodeToThePlayer) {
    ScratchDir dir;
    // The players cover the smallest size a header may state, ordinary text, data that hardly
    // compresses, and a mebibyte of zeros that shrinks to very little.
    const Bytes players[] = {Bytes{0x42}, scriptPlayer(), randomBytes(200000), Bytes(1 << 20, 0)};
    for (const Bytes& player : players) {
        for (const Bytes& stream : {encode(player), xzStream(dir, player)}) {
            Bytes out;
            EXPECT_EQ(decodeStream(stream, out), "") << player.size();
            EXPECT_TRUE(out == player) << player.size();
        }
    }
}

// Bytes 1 to 4 hold the dictionary size and bytes 9 to 12 the upper half of the player size. For
// 5000 bytes (0x1388), filling the upper half with 0x01 makes the 64-bit size 0x0101010100001388,
// so this passes only if the launcher reads the low 32 bits alone.
TEST(Stream, DictionarySizeAndHighSizeBytesAreIgnored) {
    ScratchDir dir;
    const Bytes player = randomBytes(5000);
    struct Overwrite {
        int first, last;
        uint8_t value;
    };
    const Overwrite overwrites[] = {
        {1, 4, 0x00}, {1, 4, 0xFF}, {1, 4, 0x5A}, {9, 12, 0xFF}, {9, 12, 0x01}};
    for (const Bytes& original : {encode(player), xzStream(dir, player)}) {
        for (const Overwrite& o : overwrites) {
            // Each overwrite starts from the undamaged stream, so that a failure points to one
            // field.
            Bytes stream = original;
            for (int i = o.first; i <= o.last; ++i) stream[i] = o.value;
            Bytes out;
            EXPECT_EQ(unpackPlayer(playerCheck(player), stream, out), "")
                << o.first << ".." << o.last << " = " << int(o.value);
            EXPECT_TRUE(out == player);
        }
    }
}

TEST(Stream, RefusesHeadersItCannotTrust) {
    ScratchDir dir;
    const Bytes good = encode(scriptPlayer());
    // Changes only the low four size bytes, the ones the launcher goes by.
    auto withSize = [&](uint32_t low) {
        Bytes s = good;
        for (int i = 0; i < 4; ++i) s[5 + i] = uint8_t(low >> (8 * i));
        return s;
    };
    Bytes badProperties = good;
    badProperties[0] = 225;
    Bytes wideLiterals = good;
    wideLiterals[0] = 2 * 45 + 5;  // lc 5, lp 0, pb 2: liblzma takes lc + lp up to 4

    // Puts back the all-ones "unknown" size that xzStream had replaced. Only its low half is read,
    // which is why the expected message says 4294967295.
    Bytes unpatchedXz = xzStream(dir, scriptPlayer());
    for (int i = 5; i < 13; ++i) unpatchedXz[i] = 0xFF;
    struct Case {
        Bytes stream;
        const char* reason;
    };
    // Twelve bytes are one short of a full header. The size one above the limit prints as
    // 268435457, so the largest player allowed is 268435456 bytes, or 256 MiB.
    const Case cases[] = {
        {Bytes{}, "no payload"},
        {Bytes(good.begin(), good.begin() + 12), "damaged or truncated"},
        // Cut inside the compressed data: the decoder stops wanting more input.
        {Bytes(good.begin(), good.begin() + long(good.size() / 2)), "damaged or truncated"},
        {Bytes(good.begin(), good.end() - 1), "damaged or truncated"},
        {unpatchedXz, "no valid player size (4294967295 bytes)"},
        {withSize(0xFFFFFFFFu), "no valid player size (4294967295 bytes)"},
        {withSize(0), "no valid player size (0 bytes)"},
        {withSize(launcher::kMaxPlayerSize + 1), "no valid player size (268435457 bytes)"},
        {withSize(0xFFFFFFF0u), "no valid player size"},
        {badProperties, "compression properties are not supported"},
        {wideLiterals, "compression properties are not supported"},
    };
    for (const Case& c : cases) {
        Bytes out{1, 2, 3};
        const std::string error = decodeStream(c.stream, out);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A reason has to stay on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// Every way of damaging the stream outside the ignored header bytes must be caught:
// the decoder, the size checks or the player's CRC-32, which catches any single-bit
// error in what the decoder produced.
TEST(Stream, EveryTruncationAndEveryBitFlipIsCaught) {
    ScratchDir dir;
    // The player is kept short because every bit of its stream outside the ignored bytes costs a
    // full decode.
    const Bytes player = scriptPlayer();
    const uint32_t check = playerCheck(player);
    for (const Bytes& stream : {encode(player), xzStream(dir, player)}) {
        Bytes out;
        // The untouched stream has to pass first, or the failures below would prove nothing about
        // the damage.
        ASSERT_EQ(unpackPlayer(check, stream, out), "");
        for (size_t length = 0; length < stream.size(); ++length) {
            Bytes cut(stream.begin(), stream.begin() + length);
            EXPECT_NE(unpackPlayer(check, cut, out), "") << "length " << length;
            // A failed unpack must hand back no bytes at all, not even the part decoded before the
            // error.
            EXPECT_TRUE(out.empty());
        }
        for (size_t i = 0; i < stream.size(); ++i) {
            // These are the ignored dictionary and upper size bytes. A flip there still unpacks to
            // the right player, so expecting an error would fail.
            if ((i >= 1 && i <= 4) || (i >= 9 && i <= 12)) continue;
            for (int bit = 0; bit < 8; ++bit) {
                Bytes flipped = stream;
                flipped[i] ^= uint8_t(1 << bit);
                EXPECT_NE(unpackPlayer(check, flipped, out), "") << "byte " << i << " bit " << bit;
                EXPECT_TRUE(out.empty());
            }
        }
        // With a byte added at the end, the decoded player and its CRC-32 are still right. Only a
        // check for input left over after the last player byte can notice it.
        Bytes extended = stream;
        extended.push_back(0);
        EXPECT_NE(unpackPlayer(check, extended, out).find("stray"), std::string::npos);
    }
}

// A damaged stream can decode cleanly to other bytes of the right length; only the
// check word tells.
TEST(Stream, PlayerThatUnpacksToOtherBytesFailsItsCheck) {
    // Both texts are 8 bytes long, so the size in the header cannot give the swap away.
    const Bytes player = toBytes("player A"), other = toBytes("player B");
    Bytes out;
    // Shows that the other stream is sound in itself, which leaves the check word as the only
    // cause of the error below.
    ASSERT_EQ(decodeStream(encode(other), out), "");
    const std::string error = unpackPlayer(playerCheck(player), encode(other), out);
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_TRUE(out.empty());
}

TEST(LauncherFile, StreamSitsAtTheOffsetWithThePlayersCheckBeforeIt) {
    // The stub is copied as plain bytes, so any short text can stand for the program here.
    const Bytes stub = toBytes("STUB");
    const Bytes player = toBytes("123456789");
    const Bytes stream = encode(player);
    Bytes file;
    ASSERT_EQ(launcher::assembleLauncher(stub, player, stream, file), "");
    // The size is asserted before the comparisons below index into the file.
    ASSERT_EQ(file.size(), kPayloadOffset + stream.size());
    EXPECT_TRUE(std::equal(stub.begin(), stub.end(), file.begin()));
    // The gap between the end of the stub and the check word is filled with zeros.
    for (size_t i = stub.size(); i < kCheckOffset; ++i) ASSERT_EQ(file[i], 0) << i;
    // CRC-32 of "123456789" is the standard check value CBF43926, stored little-endian.
    EXPECT_EQ(file[kCheckOffset + 0], 0x26);
    EXPECT_EQ(file[kCheckOffset + 1], 0x39);
    EXPECT_EQ(file[kCheckOffset + 2], 0xF4);
    EXPECT_EQ(file[kCheckOffset + 3], 0xCB);
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), file.begin() + kPayloadOffset));

    // Reads the same file back through the launcher's side, so that packer and launcher are shown
    // to agree on both offsets and on the byte order of the check word.
    ScratchDir dir;
    writeBytes(dir / "launcher", file);
    uint32_t check = 0;
    Bytes read, unpacked;
    ASSERT_EQ(readLauncherFile((dir / "launcher"), check, read), "");
    EXPECT_EQ(check, 0xCBF43926u);
    EXPECT_TRUE(read == stream);
    EXPECT_EQ(unpackPlayer(check, read, unpacked), "");
    EXPECT_TRUE(unpacked == player);
}

TEST(LauncherFile, FileOfExactlyTheOffsetHasAnEmptyPayload) {
    ScratchDir dir;
    writeBytes(dir / "exact", Bytes(kPayloadOffset, 0));
    writeBytes(dir / "short", Bytes(kPayloadOffset - 1, 0));
    uint32_t check = 0;
    // The stream starts with a byte in it, so the empty result below shows that the call replaced
    // the old contents.
    Bytes stream{1}, player;
    // Reading accepts a file that ends exactly at the payload offset, and it is unpackPlayer that
    // then refuses the empty stream. One byte less already fails in reading.
    EXPECT_EQ(readLauncherFile((dir / "exact"), check, stream), "");
    EXPECT_TRUE(stream.empty());
    EXPECT_NE(unpackPlayer(check, stream, player).find("no payload"), std::string::npos);
    EXPECT_EQ(readLauncherFile((dir / "short"), check, stream), "the launcher carries no payload");
    EXPECT_EQ(readLauncherFile((dir / "missing"), check, stream),
              "cannot read " + (dir / "missing").string() + ": No such file or directory");
}

TEST(LauncherFile, PackerRefusesAStubThatOutgrowsTheOffsetOrAWrongStream) {
    const Bytes player = scriptPlayer();
    const Bytes stream = encode(player);
    Bytes file;
    // A stub of exactly kCheckOffset bytes ends right where the check word begins, with no
    // padding. One more byte would run into that word, so the packer refuses it and names the
    // payload offset in its message.
    EXPECT_EQ(launcher::assembleLauncher(Bytes(kCheckOffset, 1), player, stream, file), "");
    EXPECT_EQ(file.size(), kPayloadOffset + stream.size());
    const std::string tooLong =
        launcher::assembleLauncher(Bytes(kCheckOffset + 1, 1), player, stream, file);
    EXPECT_NE(tooLong.find(std::to_string(kPayloadOffset)), std::string::npos) << tooLong;
    // This one-byte stub fits easily, so the refusal comes from the stream, which unpacks to a
    // different player than the one given.
    EXPECT_NE(launcher::assembleLauncher(Bytes{1}, toBytes("another player"), stream, file), "");
}

}  // namespace
}  // namespace launcher_test
