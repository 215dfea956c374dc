#include "engine/midi_output.h"

#include <gtest/gtest.h>

#include <cstring>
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

TEST(BigEndian, PutsTheMostSignificantByteFirstInPlace) {
    std::uint32_t value32 = 6;
    PutBigEndian32(&value32);
    Bytes bytes32(4);
    std::memcpy(bytes32.data(), &value32, 4);
    EXPECT_EQ(ToHex(bytes32), "00 00 00 06");

    std::uint16_t value16 = 96;
    PutBigEndian16(&value16);
    Bytes bytes16(2);
    std::memcpy(bytes16.data(), &value16, 2);
    EXPECT_EQ(ToHex(bytes16), "00 60");

    std::uint32_t mixed = 0x12345678;
    PutBigEndian32(&mixed);
    std::memcpy(bytes32.data(), &mixed, 4);
    EXPECT_EQ(ToHex(bytes32), "12 34 56 78");
}

TEST(TrackChunk, Writes24BitNumbersDroppingTheTopByte) {
    MemoryByteSink sink;
    TrackChunk chunk(sink);
    chunk.WriteBigEndian24(500000);
    chunk.WriteBigEndian24((1u << 24) + 1);
    EXPECT_EQ(chunk.ByteCount(), 6u);
    EXPECT_EQ(ToHex(Bytes(sink.Bytes().begin() + 8, sink.Bytes().end())), "07 A1 20 00 00 01");
}

TEST(TrackChunk, LengthCountsTheBodyAndEndOfTrackAndSinkEndsAtTheEnd) {
    MemoryByteSink sink;
    sink.Write(Hex("AA BB")); // something before, as the header is
    TrackChunk chunk(sink);
    chunk.Write(Hex("00 FF 03 05 'Setup'"));
    chunk.WriteEvent(0x80, Hex("FF 51 03"));
    chunk.Close();
    EXPECT_EQ(ToHex(sink.Bytes()),
              ToHex(Hex("AA BB 'MTrk' 00 00 00 12 00 FF 03 05 'Setup' 81 00 FF 51 03 00 FF 2F 00")));
    EXPECT_EQ(sink.Tell(), sink.Size());
    // The field's value equals the file's size less the offset after it.
    EXPECT_EQ(0x12u, sink.Size() - 10);
}

} // namespace
} // namespace tembrix::test
