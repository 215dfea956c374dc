/*
 * Checks an inflater that works without zlib against zlib itself. One test packs several kinds of
 * plain bytes with zlib in several ways and expects the inflater to restore them and to report how
 * many packed bytes it took. The other feeds broken or oversized streams to it and to the disk
 * layer's InflateRaw, and expects both to accept or refuse alike. The inputs come from fixed
 * seeds, so a failure repeats.
 */
#include "disk/inflater.h"

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// `plain` as a raw deflate stream by zlib, with the level and strategy given.
Bytes Deflate(const Bytes& plain, int level, int strategy) {
    z_stream z{};
    // Negative window bits make zlib write a bare deflate stream, with no header or checksum round
    // it.
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, strategy), Z_OK);
    // The bound is the most the stream can need, which lets a single deflate call with Z_FINISH
    // reach the end.
    Bytes packed(deflateBound(&z, static_cast<uLong>(plain.size())));
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    packed.resize(z.total_out);
    deflateEnd(&z);
    return packed;
}

Bytes Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    // About one byte in seven is arbitrary and the rest are the letters a to d, so there are both
    // repeats and literals to pack.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() % 7 == 0 ? random() : 'a' + random() % 4);
    return bytes;
}

struct Plain {
    const char* name;
    Bytes bytes;
};

std::vector<Plain> Plains() {
    return {{"empty", {}},
            {"zeros", Bytes(300000, 0)},
            {"text", Noise(100000, 1)},
            {"random", [] {
                 std::mt19937 random(2);
                 // 70,000 bytes exceed the 65,535 a stored block can hold, so the stored packing
                 // needs more than one block.
                 Bytes bytes(70000);
                 for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
                 return bytes;
             }()}};
}

struct Packing {
    const char* name;
    int level;
    int strategy;
};
// Level 0 stores, Z_FIXED rules out dynamic codes, Z_HUFFMAN_ONLY rules out matches, and Z_RLE
// allows matches at distance one only.
constexpr Packing kPackings[] = {{"stored", 0, Z_DEFAULT_STRATEGY},   {"fast", 1, Z_DEFAULT_STRATEGY},
                                 {"best", 9, Z_DEFAULT_STRATEGY},     {"fixed", 6, Z_FIXED},
                                 {"huffman only", 6, Z_HUFFMAN_ONLY}, {"runs", 6, Z_RLE}};

TEST(Inflater, GivesBackWhatZlibPackedAndTheBytesItTookInEveryKindOfBlock) {
    for (const Plain& plain : Plains()) {
        for (const Packing& packing : kPackings) {
            SCOPED_TRACE(std::string(plain.name) + ", " + packing.name);
            Bytes packed = Deflate(plain.bytes, packing.level, packing.strategy);
            const std::size_t streamBytes = packed.size();
            packed.insert(packed.end(), {0xDE, 0xAD}); // what follows the stream, as a gzip trailer does
            Bytes out = {'x'};                         // what an earlier member left
            const auto inflated = InflateRawWithoutZlib(packed, out, "gzip");
            ASSERT_TRUE(inflated) << inflated.error().detail;
            // The two extra bytes must not be counted, as a caller finds what follows the stream
            // by this number.
            EXPECT_EQ(inflated->consumed, streamBytes);
            ASSERT_EQ(out.size(), plain.bytes.size() + 1);
            EXPECT_TRUE(std::equal(plain.bytes.begin(), plain.bytes.end(), out.begin() + 1));
        }
    }
}

// Each refusal beside zlib's own, through the disk layer's inflater.
TEST(Inflater, RefusesWhatZlibRefusesInTheSameWordsWhereTheyAreOurs) {
    const Bytes packed = Deflate(Noise(50000, 3), 6, Z_DEFAULT_STRATEGY);
    Bytes spoilt = packed;
    spoilt[spoilt.size() / 2] ^= 0x5A;
    spoilt[spoilt.size() / 3] ^= 0xA5;
    // In 0x07 the low bit marks the last block and the next two, both set, give the reserved type
    // 3. The stored case has length 5 with complement 0, where 0xFFFA would fit.
    const struct {
        const char* name;
        Bytes packed;
        bool sameWords;
    } cases[] = {
        {"cut short", Bytes(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2)), true},
        {"nothing at all", {}, true},
        {"reserved block type", {0x07}, false},
        {"stored length and its complement disagree", {0x01, 0x05, 0x00, 0x00, 0x00}, false},
        {"more than a floppy", Deflate(Bytes(9u << 20, 0), 9, Z_DEFAULT_STRATEGY), true},
        {"spoilt", spoilt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes ours, theirs;
        const auto page = InflateRawWithoutZlib(c.packed, ours, "zip");
        const auto zlib = InflateRaw(c.packed, theirs, "zip");
        if (zlib) {
            // A spoilt stream may still decode: then both must agree on it.
            ASSERT_TRUE(page) << page.error().detail;
            EXPECT_EQ(ours, theirs);
            continue;
        }
        ASSERT_FALSE(page);
        EXPECT_EQ(page.error().kind, zlib.error().kind);
        if (c.sameWords) {
            EXPECT_EQ(page.error().detail, zlib.error().detail);
        }
        // The limit on output holds for a refused stream too.
        EXPECT_LE(ours.size(), kMaxInflatedBytes);
    }
}

} // namespace
} // namespace tembrix
