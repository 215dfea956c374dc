/*
 * Checks that SpanReader gives access to a byte range just when the whole range lies inside its
 * data. A table drives Holds and At together over five bytes, since they must agree, and the tests
 * after it cover copying into a buffer and little-endian numbers at the very end of the data.
 */
#include "engine/span_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "tests/engine/engine_test_support.h"
#include "tests/support/case_name.h"

namespace tembrix::test {
namespace {

using case_name::PrintTo;

struct BoundsCase {
    const char* name;
    std::uint64_t offset;
    std::size_t count;
    bool holds;
};

class SpanReaderBounds : public ::testing::TestWithParam<BoundsCase> {};

// Over the five bytes 01 02 03 04 05.
TEST_P(SpanReaderBounds, ReadsOnlyWhatLiesWhollyInside) {
    const Bytes bytes = Hex("01 02 03 04 05");
    const SpanReader reader(bytes);
    const BoundsCase& c = GetParam();
    EXPECT_EQ(reader.Holds(c.offset, c.count), c.holds);
    EXPECT_EQ(reader.At(c.offset, c.count) != nullptr, c.holds);
    // An empty range at the end is valid and gives a non-null pointer, but there is no byte behind
    // it to compare.
    if (c.holds && c.count > 0) {
        EXPECT_EQ(*reader.At(c.offset, c.count), bytes[c.offset]);
    }
}

// A plain sum would let the wrapping rows through: the largest 64-bit offset plus 2 comes out as
// 1, which is less than 5.
INSTANTIATE_TEST_SUITE_P(Table, SpanReaderBounds,
                         ::testing::Values(BoundsCase{"Whole", 0, 5, true}, BoundsCase{"LastByte", 4, 1, true},
                                           BoundsCase{"NothingAtTheEnd", 5, 0, true},
                                           BoundsCase{"OneByteLong", 0, 6, false},
                                           BoundsCase{"PastTheLastByte", 4, 2, false},
                                           BoundsCase{"AtTheEnd", 5, 1, false}, BoundsCase{"PastTheEnd", 6, 0, false},
                                           // Sums that wrap must not come out inside.
                                           BoundsCase{"OffsetThatWraps", ~std::uint64_t{0}, 2, false},
                                           BoundsCase{"CountThatWraps", 2, ~std::size_t{0}, false}),
                         CaseName{});

TEST(SpanReader, AReadThatDoesNotFitLeavesItsBufferAlone) {
    const Bytes bytes = Hex("01 02 03 04 05");
    const SpanReader reader(bytes);
    std::array<std::uint8_t, 3> out = {0xEE, 0xEE, 0xEE};
    // 3 + 3 = 6 exceeds the five bytes, and the two that are there must not be copied; from offset
    // 2 the same buffer fits exactly.
    EXPECT_FALSE(reader.Read(3, out));
    EXPECT_EQ(ToHex(Bytes(out.begin(), out.end())), "EE EE EE");
    EXPECT_TRUE(reader.Read(2, out));
    EXPECT_EQ(ToHex(Bytes(out.begin(), out.end())), "03 04 05");
}

TEST(SpanReader, ReadsLittleEndianNumbersUpToTheLastByte) {
    const Bytes bytes = Hex("34 12 AA");
    const SpanReader reader(bytes);
    EXPECT_EQ(reader.ReadLe16(0), 0x1234);
    EXPECT_EQ(reader.ReadLe16(1), 0xAA12);
    // Byte 2 exists but its high byte would be at 3, so there is no number at all, not 0x00AA.
    EXPECT_FALSE(reader.ReadLe16(2));
    EXPECT_EQ(reader.ReadU8(2), 0xAA);
    EXPECT_FALSE(reader.ReadU8(3));
    EXPECT_FALSE(SpanReader().ReadU8(0));
}

} // namespace
} // namespace tembrix::test
