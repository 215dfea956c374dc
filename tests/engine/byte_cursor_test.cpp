/*
 * Checks that ByteCursor refuses a read which does not fit, both at a given offset and from the
 * front, where successful reads advance the position. A refused read yields nothing and changes
 * neither the caller's buffer nor the position.
 */
#include "engine/byte_cursor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "tests/engine/engine_test_support.h"

namespace tembrix::test {
namespace {

struct BoundsCase {
    const char* name;
    std::uint64_t offset;
    std::size_t count;
    bool holds;
};

void PrintTo(const BoundsCase& c, std::ostream* out) {
    *out << c.name;
}

class ByteCursorBounds : public ::testing::TestWithParam<BoundsCase> {};

// Over the five bytes 01 02 03 04 05.
TEST_P(ByteCursorBounds, ReadsOnlyWhatLiesWhollyInside) {
    const Bytes bytes = Hex("01 02 03 04 05");
    const ByteCursor reader(bytes);
    const BoundsCase& c = GetParam();
    EXPECT_EQ(reader.Holds(c.offset, c.count), c.holds);
    EXPECT_EQ(reader.At(c.offset, c.count) != nullptr, c.holds);
    // The row for no bytes at offset 5 must give a pointer that is not null, but it points one
    // past the last byte and may not be read.
    if (c.holds && c.count > 0) {
        EXPECT_EQ(*reader.At(c.offset, c.count), bytes[c.offset]);
    }
}

// In 64 bits both wrapping rows add up to 1, which a plain offset + count <= 5 would accept.
INSTANTIATE_TEST_SUITE_P(Table, ByteCursorBounds,
                         ::testing::Values(BoundsCase{"Whole", 0, 5, true}, BoundsCase{"LastByte", 4, 1, true},
                                           BoundsCase{"NothingAtTheEnd", 5, 0, true},
                                           BoundsCase{"OneByteLong", 0, 6, false},
                                           BoundsCase{"PastTheLastByte", 4, 2, false},
                                           BoundsCase{"AtTheEnd", 5, 1, false}, BoundsCase{"PastTheEnd", 6, 0, false},
                                           // Sums that wrap must not come out inside.
                                           BoundsCase{"OffsetThatWraps", ~std::uint64_t{0}, 2, false},
                                           BoundsCase{"CountThatWraps", 2, ~std::size_t{0}, false}),
                         CaseName{});

TEST(ByteCursor, ACopyThatDoesNotFitLeavesItsBufferAlone) {
    const Bytes bytes = Hex("01 02 03 04 05");
    const ByteCursor reader(bytes);
    std::array<std::uint8_t, 3> out = {0xEE, 0xEE, 0xEE};
    // Bytes 3 and 4 exist and only the third is lacking, yet not even those two may be copied.
    EXPECT_FALSE(reader.CopyAt(3, out));
    EXPECT_EQ(ToHex(Bytes(out.begin(), out.end())), "EE EE EE");
    EXPECT_TRUE(reader.CopyAt(2, out));
    EXPECT_EQ(ToHex(Bytes(out.begin(), out.end())), "03 04 05");
}

TEST(ByteCursor, ReadsNumbersInTheOrderEachCallNamesUpToTheLastByte) {
    const Bytes bytes = Hex("12 34 56 78 9A");
    const ByteCursor reader(bytes);
    EXPECT_EQ(reader.Le16At(0), 0x3412);
    EXPECT_EQ(reader.Be16At(0), 0x1234);
    // Offset 1 is the last at which four of the five bytes fit; from offset 2 the same read is one
    // byte short.
    EXPECT_EQ(reader.Le32At(1), 0x9A785634u);
    EXPECT_EQ(reader.Be32At(1), 0x3456789Au);
    EXPECT_FALSE(reader.Le32At(2));
    EXPECT_FALSE(reader.Be32At(2));
    EXPECT_FALSE(reader.Le16At(4));
    EXPECT_FALSE(reader.Be16At(4));
    EXPECT_EQ(reader.U8At(4), 0x9A);
    EXPECT_FALSE(reader.U8At(5));
    // A cursor made without bytes refuses like one at its end.
    EXPECT_FALSE(ByteCursor().U8At(0));
    EXPECT_EQ(ReadLe16(bytes, 3), 0x9A78);
    EXPECT_FALSE(ReadLe32(bytes, 2));
}

// A read from the front that falls short gives nothing and moves nowhere,
// so the next, shorter read still finds its bytes.
TEST(ByteCursor, AShortReadFromTheFrontMovesNowhere) {
    const Bytes bytes = Hex("01 02 03 04 05 06 07");
    ByteCursor in(bytes);
    // Leaves three bytes, too few for the three four-byte requests that follow. Le16 then takes 05
    // 06 as 0x0605, and the single byte left is refused to Be16 but given to U8.
    EXPECT_EQ(in.Be32(), 0x01020304u);
    EXPECT_FALSE(in.Be32());
    EXPECT_FALSE(in.Le32());
    EXPECT_EQ(in.Offset(), 4u);
    EXPECT_FALSE(in.Take(4));
    EXPECT_EQ(in.Le16(), 0x0605);
    EXPECT_FALSE(in.Be16());
    EXPECT_EQ(in.U8(), 0x07);
    EXPECT_FALSE(in.U8());
    EXPECT_EQ(in.Left(), 0u);
    // Taking nothing at the end succeeds with an empty result, which callers can tell from a
    // refusal.
    const auto empty = in.Take(0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

} // namespace
} // namespace tembrix::test
