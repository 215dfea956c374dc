// Our temporary files' names: what a run writes, another reads back, and
// which of them a run may remove.
#include "conversion/temporary_name.h"

#include <gtest/gtest.h>

#include <optional>

namespace tembrix {
namespace {

TEST(TemporaryName, IsReadBackAsItsProcessAndNothingElseIs) {
    EXPECT_EQ(TemporaryName(4242, 7), ".tembrix-4242-7.part");
    EXPECT_EQ(OwnerOfTemporary(TemporaryName(4242, 7)), 4242u);
    // The largest 32-bit number must survive the round trip with no sign or overflow trouble.
    EXPECT_EQ(OwnerOfTemporary(TemporaryName(4294967295u, 0)), 4294967295u);
    // Rows other than the first each break the pattern in one spot, and must give no owner rather
    // than a wrong one: an owner wrongly read could get someone's file removed.
    const struct {
        const char* name;
        std::optional<std::uint64_t> owner;
    } cases[] = {
        {".tembrix-1-0.part", 1},
        {".tembrix-x-0.part", std::nullopt},
        {".tembrix-12.part", std::nullopt},    // no counter
        {".tembrix--3.part", std::nullopt},    // no process
        {".tembrix-012-3.part", std::nullopt}, // not as we write it
        {".tembrix-+12-3.part", std::nullopt},
        {".tembrix-12-3x.part", std::nullopt},
        {".tembrix-12-3-4.part", std::nullopt},
        {".tembrix-12-3.part.mid", std::nullopt}, // a song someone named so
        {"tembrix-12-3.part", std::nullopt},
        {".tembrix-99999999999999999999-1.part", std::nullopt}, // past any process
        {".tembrix-.part", std::nullopt},
        {"000 Song.mid", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(OwnerOfTemporary(c.name), c.owner) << c.name;
}

TEST(TemporaryName, OnlyFilesOfGoneProcessesAreDeadAndNeverOurOwn) {
    const std::vector<std::string> names = {TemporaryName(10, 0), TemporaryName(11, 3), TemporaryName(12, 0),
                                            TemporaryName(10, 1), "song.mid",           ".tembrix-x-0.part"};
    std::vector<std::uint64_t> asked;
    // Stands in for the system's process check: 11 counts as running, any other number as gone. It
    // records each question so the test can check who was asked about.
    const auto gone = [&](std::uint64_t process) {
        asked.push_back(process);
        return process != 11;
    };
    EXPECT_EQ(DeadTemporaries(names, 12, gone), (std::vector<std::string>{TemporaryName(10, 0), TemporaryName(10, 1)}));
    // The names are taken in order: 10 is gone, 11 runs, 12 is ourselves and skipped, then 10 is
    // asked about again because answers are not remembered. The last two names have no owner, so
    // they raise no question.
    EXPECT_EQ(asked, (std::vector<std::uint64_t>{10, 11, 10})) << "our own process is never asked about";
}

TEST(TemporaryName, AFolderIsSweptOnce) {
    SweptFolders swept;
    EXPECT_TRUE(swept.FirstVisit("/out/a"));
    EXPECT_TRUE(swept.FirstVisit("/out/b"));
    EXPECT_FALSE(swept.FirstVisit("/out/a"));
}

} // namespace
} // namespace tembrix
