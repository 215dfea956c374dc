/*
 * Checks that both tempo functions give microseconds per quarter note, rounded down and capped at
 * kMaxTempo. Tables of worked cases feed one parameterized test, which picks the function by the
 * factor's sign. A sweep then compares both functions with the same calculation done step by step
 * in doubles.
 */
#include "engine/tempo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tembrix {
namespace {

struct TempoCase {
    std::uint8_t baseTempo;
    int factor; // -1: the base tempo itself
    std::uint32_t tempo;
};

// The base goes through int{} to print as a number; a std::uint8_t would reach the stream as a
// character.
void PrintTo(const TempoCase& row, std::ostream* out) {
    *out << "base " << int{row.baseTempo} << ", factor " << row.factor << ": " << row.tempo;
}

// Test names must be unique and cannot hold a minus sign, so a factor of -1 is left out: Base120
// beside Base120Factor256.
std::string TempoName(const ::testing::TestParamInfo<TempoCase>& row) {
    const TempoCase& c = row.param;
    return "Base" + std::to_string(c.baseTempo) + (c.factor < 0 ? std::string() : "Factor" + std::to_string(c.factor));
}

class Tempo : public ::testing::TestWithParam<TempoCase> {};

TEST_P(Tempo, GivesMicrosecondsPerQuarterNote) {
    const TempoCase& c = GetParam();
    const std::uint32_t tempo = c.factor < 0
                                    ? BaseTempoMicroseconds(c.baseTempo)
                                    : TempoChangeMicroseconds(c.baseTempo, static_cast<std::uint16_t>(c.factor));
    EXPECT_EQ(tempo, c.tempo);
}

// Fractions are dropped: base 90 gives 60000000 / 90 = 666666.67, expected as 666666. A factor
// counts in 256ths, so 120 with 320 is 150 beats per minute, or 400000.
INSTANTIATE_TEST_SUITE_P(Table, Tempo,
                         ::testing::Values(TempoCase{120, -1, 500000}, TempoCase{100, -1, 600000},
                                           TempoCase{90, -1, 666666}, TempoCase{140, -1, 428571},
                                           TempoCase{250, -1, 240000}, TempoCase{120, 256, 500000},
                                           TempoCase{120, 512, 250000}, TempoCase{120, 128, 1000000},
                                           TempoCase{120, 320, 400000}, TempoCase{120, 300, 426666},
                                           TempoCase{100, 281, 546619}),
                         TempoName);

// Base 1 brackets the cap: factor 915 would give 16786885 and is capped, 916 gives 16768558 and
// fits.
INSTANTIATE_TEST_SUITE_P(NoTempoOrTooLong, Tempo,
                         ::testing::Values(TempoCase{0, -1, kMaxTempo}, TempoCase{0, 256, kMaxTempo},
                                           TempoCase{120, 0, kMaxTempo}, TempoCase{1, -1, kMaxTempo},
                                           TempoCase{3, -1, kMaxTempo}, TempoCase{4, -1, 15000000},
                                           TempoCase{1, 915, kMaxTempo}, TempoCase{1, 916, 16768558}),
                         TempoName);

// Factors of 32768 and more are unsigned: faster, never negative.
INSTANTIATE_TEST_SUITE_P(LargeFactors, Tempo,
                         ::testing::Values(TempoCase{120, 32768, 3906}, TempoCase{120, 65535, 1953}), TempoName);

// The steps of double arithmetic the tempo is defined by, for comparison.
std::uint32_t ByDoubleSteps(std::uint8_t baseTempo, int factor) {
    double beatsPerMinute = baseTempo;
    if (factor >= 0) {
        // Dividing by an already rounded ratio is part of the definition; multiplying by base /
        // 256 instead could round differently and change the truncated result.
        const double ratio = 256.0 / baseTempo;
        beatsPerMinute = factor / ratio;
    }
    const double seconds = 60.0 / beatsPerMinute;
    const double microseconds = 1000000.0 * seconds;
    return static_cast<std::uint32_t>(microseconds);
}

TEST(TempoArithmetic, MatchesTheDoubleStepsForEveryTempoThatFits) {
    for (int b = 1; b <= 255; ++b) {
        const auto base = static_cast<std::uint8_t>(b);
        // Bases 1 to 3 give 20000000 or more, which the function caps, so they are not compared.
        if (const std::uint32_t expected = ByDoubleSteps(base, -1); expected <= kMaxTempo) {
            ASSERT_EQ(BaseTempoMicroseconds(base), expected) << "base " << b;
        }
        for (int f = 1; f <= 32767; ++f) {
            const std::uint32_t expected = ByDoubleSteps(base, f);
            if (expected > kMaxTempo) continue;
            ASSERT_EQ(TempoChangeMicroseconds(base, static_cast<std::uint16_t>(f)), expected)
                << "base " << b << " factor " << f;
        }
    }
}

} // namespace
} // namespace tembrix
