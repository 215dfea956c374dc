// The loop's cells for flux at the exact rate, where every transition
// falls on a cell boundary and the cells can be written down beforehand.
#include <gtest/gtest.h>

#include <string>

#include "disk/flux_pll.h"
#include "tests/disk/case_label.h"

namespace tembrix {
namespace {

constexpr double kCellTicks = 100;

// A transition after `cells` cells, and the cells it reads as.
struct CellRun {
    std::uint32_t ticks;
    std::string cells;
};

CellRun Cells(unsigned count) {
    return {static_cast<std::uint32_t>(count * kCellTicks), std::string(count - 1, '0') + "1"};
}
// Too soon after the last transition to be one: it joins the next.
CellRun Noise(std::uint32_t ticks) {
    return {ticks, ""};
}

std::string Text(const PackedCells& cells) {
    std::string text;
    for (std::size_t i = 0; i < cells.count; ++i) text += (cells.bytes[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
    return text;
}

struct CellsCase {
    const char* label;
    std::vector<CellRun> runs;
};

void PrintTo(const CellsCase& row, std::ostream* out) {
    *out << row.label;
}

std::vector<CellRun> ManyRuns() {
    std::vector<CellRun> runs;
    for (unsigned i = 0; i < 1000; ++i) runs.push_back(Cells(i % 97 == 0 ? 40 + i : i * 7 % 5 + 1));
    return runs;
}

const CellsCase kCellsCases[] = {
    {"MFM's runs", {Cells(2), Cells(3), Cells(4), Cells(2)}},
    {"runs of one and five", {Cells(1), Cells(5), Cells(1)}},
    {"noise joins the transition after it", {Cells(2), Noise(30), {170, "01"}, Cells(3)}},
    {"a dropout", {Cells(2), Cells(100), Cells(3)}},
    {"a dropout past the longest run taken", {Cells(2), {3000 * 100, std::string(1024, '0') + "1"}, Cells(2)}},
    {"a thousand runs, dropouts among them", ManyRuns()},
};

class FluxCellsTest : public ::testing::TestWithParam<CellsCase> {};

TEST_P(FluxCellsTest, ReadsEachTransitionAfterItsCells) {
    std::vector<std::uint32_t> intervals;
    std::string expected;
    for (const CellRun& run : GetParam().runs) {
        intervals.push_back(run.ticks);
        expected += run.cells;
    }
    for (const PllGains gains : {kQuickPll, kSteadyPll}) {
        const PackedCells cells = FluxCells(intervals, kCellTicks, gains);
        EXPECT_EQ(Text(cells), expected);
        ASSERT_EQ(cells.bytes.size(), (cells.count + 7) / 8);
        const unsigned past = (8 - cells.count % 8) % 8;
        EXPECT_EQ(cells.bytes.back() & ((1u << past) - 1), 0u) << "cells past the end";
    }
}

INSTANTIATE_TEST_SUITE_P(Flux, FluxCellsTest, ::testing::ValuesIn(kCellsCases), CaseLabel<CellsCase>);

TEST(FluxCells, StopsAtTheMostCellsATrackCanHold) {
    // Each 1024 zeros and a one: 4200 of them run past the limit.
    const std::vector<std::uint32_t> intervals(4200, 1025 * 100);
    const PackedCells cells = FluxCells(intervals, kCellTicks);
    ASSERT_EQ(cells.count, kMaxFluxCells);
    ASSERT_EQ(cells.bytes.size(), kMaxFluxCells / 8);
    const std::string text = Text(cells);
    EXPECT_EQ(text.find('1'), 1024u);
    EXPECT_EQ(text.rfind('1'), kMaxFluxCells - 1 - kMaxFluxCells % 1025);
}

} // namespace
} // namespace tembrix
