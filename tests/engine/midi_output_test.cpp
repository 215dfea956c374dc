/*
 * Checks the byte-level MIDI writers against hand-written hex: delta times, big-endian numbers and
 * a track chunk with its length field. Delta times are tested from two sides, once against a table
 * of expected bytes and once by decoding what the encoder wrote and comparing that with
 * ReadBackDeltaTime. The chunk test starts with a sink that already holds data, so a position
 * within the chunk differs from the position in the sink.
 */
#include "engine/midi_output.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <ostream>
#include <string>

#include "engine/byte_sink.h"
#include "tests/engine/engine_test_support.h"

namespace tembrix::test {
namespace {

struct DeltaCase {
    std::int32_t value;
    const char* bytes;
};

void PrintTo(const DeltaCase& row, std::ostream* out) {
    *out << row.value << " as " << row.bytes;
}

// GoogleTest wants letters, digits and underscores in a case name, so -128 becomes Minus128. The
// value is widened before it is negated because the smallest 32-bit integer has no positive
// counterpart in 32 bits.
std::string DeltaName(const ::testing::TestParamInfo<DeltaCase>& row) {
    const std::int32_t value = row.param.value;
    return value < 0 ? "Minus" + std::to_string(-static_cast<std::int64_t>(value)) : "Ticks" + std::to_string(value);
}

class DeltaTime : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(DeltaTime, WritesTheVariableLengthQuantity) {
    MemoryByteSink sink;
    const std::uint16_t count = WriteDeltaTime(sink, GetParam().value);
    EXPECT_EQ(ToHex(sink.Bytes()), ToHex(Hex(GetParam().bytes)));
    EXPECT_EQ(count, sink.Bytes().size());
}

// Seven bits go in a byte, high group first, with the top bit set on all but the last byte: 0x2000
// is 64 * 128 + 0, hence C0 00. The negative rows keep just their low seven bits, so -1 gives 7F
// and -128 gives 00.
INSTANTIATE_TEST_SUITE_P(Table, DeltaTime,
                         ::testing::Values(DeltaCase{0, "00"}, DeltaCase{0x7F, "7F"}, DeltaCase{0x80, "81 00"},
                                           DeltaCase{0x2000, "C0 00"}, DeltaCase{0x3FFF, "FF 7F"},
                                           DeltaCase{0x4000, "81 80 00"}, DeltaCase{0x1FFFFF, "FF FF 7F"},
                                           DeltaCase{0x200000, "81 80 80 00"}, DeltaCase{0x0FFFFFFF, "FF FF FF 7F"},
                                           DeltaCase{-1, "7F"}, DeltaCase{-128, "00"},
                                           // Past the format's limit: the largest it holds.
                                           DeltaCase{0x10000000, "FF FF FF 7F"},
                                           DeltaCase{std::numeric_limits<std::int32_t>::max(), "FF FF FF 7F"}),
                         DeltaName);

TEST(BigEndian, PutsTheMostSignificantByteFirst) {
    EXPECT_EQ(BigEndian32(6), (std::array<std::uint8_t, 4>{0x00, 0x00, 0x00, 0x06}));
    EXPECT_EQ(BigEndian32(0x12345678), (std::array<std::uint8_t, 4>{0x12, 0x34, 0x56, 0x78}));
}

// What the format 0 merge adds up: the tick a reader of the written bytes gets.
TEST(DeltaTime, ReadsBackAsTheBytesWrittenSay) {
    for (const std::int32_t value : {0, 0x7F, 0x80, 0x0FFFFFFF, 0x10000000, std::numeric_limits<std::int32_t>::max(),
                                     -1, -128, -129, std::numeric_limits<std::int32_t>::min()}) {
        std::array<std::uint8_t, 4> bytes{};
        const std::uint16_t count = EncodeDeltaTime(value, bytes);
        std::int64_t read = 0;
        // For 81 00 this yields 1, then 1 << 7 | 0 = 128.
        for (std::uint16_t i = 0; i < count; ++i) read = read << 7 | (bytes[i] & 0x7F);
        EXPECT_EQ(ReadBackDeltaTime(value), read) << value;
    }
}

TEST(TrackChunk, LengthCountsTheBodyAndEndOfTrackAndSinkEndsAtTheEnd) {
    MemoryByteSink sink;
    sink.Write(Hex("AA BB")); // something before, as the header is
    TrackChunk chunk(sink);
    chunk.Write(Hex("00 FF 03 05 'Setup'"));
    chunk.WriteEvent(0x80, std::array<std::uint8_t, 3>{0xFF, 0x51, 0x03});
    chunk.Close();
    // The length 0x12 is 18: 9 bytes of name event, 5 for 81 00 FF 51 03, and 4 for the End of
    // Track that Close adds.
    EXPECT_EQ(ToHex(sink.Bytes()),
              ToHex(Hex("AA BB 'MTrk' 00 00 00 12 00 FF 03 05 'Setup' 81 00 FF 51 03 00 FF 2F 00")));
    EXPECT_EQ(sink.Tell(), sink.Size());
    // The field's value equals the file's size less the offset after it.
    EXPECT_EQ(0x12u, sink.Size() - 10);
}

} // namespace
} // namespace tembrix::test
