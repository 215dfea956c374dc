// Teledisk's advanced compression, packed by our encoder and expanded by the
// reader, over inputs that reach every part of the model.
#include <gtest/gtest.h>

#include <random>

#include "disk/lzhuf.h"
#include "tests/disk/case_label.h"
#include "tests/support/independent_lzhuf_packer.h"
#include "tests/support/lzhuf_encoder.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Random(std::size_t size, unsigned seed) {
    std::mt19937 engine(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(engine());
    return bytes;
}

struct LzhufCase {
    const char* label;
    Bytes (*make)();
};

void PrintTo(const LzhufCase& row, std::ostream* out) {
    *out << row.label;
}

const LzhufCase kCases[] = {
    {"empty", [] { return Bytes{}; }},
    {"one byte", [] { return Bytes{0x42}; }},
    // Past 32,768 symbols the root's count reaches 0x8000 and the tree is rebuilt.
    {"random, past a rebuild", [] { return Random(70'000, 1); }},
    {"one byte repeated", [] { return Bytes(256 * 1024, 0xE5); }},
    {"matches at every distance",
     [] {
         Bytes bytes = Random(4096, 2);
         for (std::size_t distance = 1; distance < 4036; distance += 37)
             for (std::size_t i = 0; i < 60; ++i) bytes.push_back(bytes[bytes.size() - distance]);
         return bytes;
     }},
    // Matched against the spaces the window starts with, as Teledisk may.
    {"spaces first",
     [] {
         Bytes bytes(200, ' ');
         bytes.push_back('x');
         return bytes;
     }},
    {"text",
     [] {
         const std::string line = "The quick brown fox jumps over the lazy dog. ";
         Bytes bytes;
         for (int i = 0; i < 300; ++i) bytes.insert(bytes.end(), line.begin(), line.begin() + 10 + i % 30);
         return bytes;
     }},
};

class LzhufTest : public ::testing::TestWithParam<LzhufCase> {};

void ExpectExpandsTo(const Bytes& packed, const Bytes& input) {
    const auto expanded = ExpandLzhuf(packed, 1u << 24);
    ASSERT_TRUE(expanded);
    // The last byte's spare bits may decode as a symbol or two; a reader of
    // Teledisk stops at its end mark before them.
    ASSERT_GE(expanded->size(), input.size());
    EXPECT_LE(expanded->size(), input.size() + 7);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), expanded->begin()));
}

TEST_P(LzhufTest, ExpandsWhatWasPacked) {
    const Bytes input = GetParam().make();
    ExpectExpandsTo(PackLzhuf(input), input);
}

// Our own packer shares the reader's model; this one shares nothing with it.
TEST_P(LzhufTest, ExpandsWhatAnIndependentPackerPacked) {
    const Bytes input = GetParam().make();
    ExpectExpandsTo(PackLzhufIndependently(input), input);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LzhufTest, ::testing::ValuesIn(kCases), CaseLabel<LzhufCase>);

TEST(Lzhuf, RefusesToExpandPastItsLimit) {
    const Bytes packed = PackLzhuf(Bytes(100'000, 0));
    const std::size_t size = ExpandLzhuf(packed, 1u << 24).value().size();
    EXPECT_TRUE(ExpandLzhuf(packed, size));
    EXPECT_FALSE(ExpandLzhuf(packed, size - 1));
}

TEST(Lzhuf, ASymbolCutShortEndsTheOutput) {
    const Bytes input = Random(1000, 3);
    Bytes packed = PackLzhuf(input);
    packed.resize(packed.size() / 2);
    const auto expanded = ExpandLzhuf(packed, 1u << 24);
    ASSERT_TRUE(expanded);
    EXPECT_LT(expanded->size(), input.size());
    EXPECT_TRUE(std::equal(expanded->begin(), expanded->end(), input.begin()));
}

} // namespace
} // namespace tembrix
