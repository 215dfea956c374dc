// info --sectors: a line a track and a mark a sector, or each sector in JSON.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_fixture.h"
#include "tests/support/fat_image_builder.h"
#include "tests/support/flux_writer.h"

namespace tembrix {
namespace {

class SectorMapTest : public CliTest {
protected:
    // Two cylinders: on cylinder 1 head 0, sector 2 is merged from three
    // spoilt revolutions, 4 spoilt alike in all, 6 not there; sector 8
    // comes from the third revolution.
    std::string WriteDisk() {
        FatImageBuilder builder(
            BootFields{.sectorsPerCluster = 1, .rootEntries = 16, .totalSectors16 = 36, .fatSectors = 1});
        std::vector<FixtureTrack> tracks = TracksOfRawImage(builder.Bytes(), 2, 9);
        SectorOf(tracks, 1, 0, 6).harm = SectorHarm::Removed;
        // A dropout leaves zeros as they were: these hold something else.
        for (const unsigned number : {4u, 8u}) std::fill_n(SectorOf(tracks, 1, 0, number).bytes.begin(), 512, 0xA5);
        std::vector<FluxHarm> harms;
        // Sector 2 is spoilt at 100, 250 and 400 in turn, so each place is intact in two of the
        // three revolutions and merging can restore it. Sector 4 is spoilt at the same place in
        // all three, which leaves nothing to merge from. Sector 8 is spoilt in the first two only.
        for (unsigned r = 0; r < 3; ++r) {
            harms.push_back({r, 1, 0, 2, 100 + 150 * r, 4, FluxHarmKind::Weak});
            harms.push_back({r, 1, 0, 4, 10, 4, FluxHarmKind::Dropout});
            if (r < 2) harms.push_back({r, 1, 0, 8, 300, 4, FluxHarmKind::Dropout});
        }
        return folder_.Write("disk.scp", WriteScp(FluxOfTracks(tracks, {.revolutions = 3, .harms = harms})));
    }
};

TEST_F(SectorMapTest, MarksEachSectorOfEachTrack) {
    const std::string disk = WriteDisk();
    ASSERT_EQ(Run({"info", disk, "--sectors"}), 0) << Err();
    // Marks stand in sector order, so on cylinder 1 head 0 the second is +, the fourth X and the
    // sixth -. Sector 8 counts as good, as one whole revolution is enough; the totals add up to
    // all 36 sectors: 33 + 1 + 1 + 1.
    EXPECT_EQ(Out(), "Form: SCP, 3 revolutions\n"
                     "Marks: . good, + recovered by merging revolutions, X bad, ! revolutions disagree, - missing\n"
                     "cylinder  0 head 0 .........\n"
                     "cylinder  0 head 1 .........\n"
                     "cylinder  1 head 0 .+.X.-...\n"
                     "cylinder  1 head 1 .........\n"
                     "33 good, 1 recovered, 1 bad, 0 disagreeing, 1 missing\n");
}

TEST_F(SectorMapTest, JsonGivesEachSectorItsStatusAndRevolution) {
    const std::string disk = WriteDisk();
    ASSERT_EQ(Run({"info", disk, "--sectors", "--json"}), 0) << Err();
    const nlohmann::json document = nlohmann::json::parse(Out());
    EXPECT_EQ(document["form"], "SCP, 3 revolutions");
    const nlohmann::json& sectors = document["sectors"];
    ASSERT_EQ(sectors.size(), 36u);
    const auto at = [&sectors](int cylinder, int head, int number) {
        // Entries run by cylinder, head and sector, with the missing one keeping its place. Sector
        // 4 of cylinder 1 head 0 is entry (1 * 2 + 0) * 9 + 4 - 1 = 21.
        return sectors[static_cast<std::size_t>((cylinder * 2 + head) * 9 + number - 1)];
    };
    EXPECT_EQ(at(0, 0, 1),
              nlohmann::json::parse(R"({"cylinder":0,"head":0,"sector":1,"status":"good","revolution":1})"));
    EXPECT_EQ(at(1, 0, 2)["status"], "recovered");
    EXPECT_EQ(at(1, 0, 2)["revolution"], "merged");
    EXPECT_EQ(at(1, 0, 4)["status"], "bad");
    EXPECT_EQ(at(1, 0, 6)["status"], "missing");
    EXPECT_TRUE(at(1, 0, 6)["revolution"].is_null());
    EXPECT_EQ(at(1, 0, 8)["status"], "good");
    // Revolutions are counted from 1 here but from 0 in the harms, so the one left whole, r = 2,
    // is reported as 3.
    EXPECT_EQ(at(1, 0, 8)["revolution"], 3);
}

TEST_F(SectorMapTest, ADiskThatKeepsNoRecordOrASongChoiceIsRefused) {
    FatImageBuilder builder(
        BootFields{.sectorsPerCluster = 1, .rootEntries = 16, .totalSectors16 = 36, .fatSectors = 1});
    const std::string raw = folder_.Write("disk.img", builder.Bytes());
    EXPECT_EQ(Run({"info", raw, "--sectors"}), 3);
    EXPECT_NE(Err().find("is a raw image, which keeps no record of how its sectors were read"), std::string::npos)
        << Err();
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Run({"info", WriteDisk(), "--sectors", "--song", "0"}), 2);
    EXPECT_NE(Err().find("--sectors maps the whole disk"), std::string::npos) << Err();
}

// The batch report's rows say which songs only merging got back, and where.
TEST_F(SectorMapTest, TheReportNamesTheSectorsASongGotBackByMerging) {
    const Bytes raw = ReadFile(TEMBRIX_SOURCE_DIR "/examples/demo-disk.img");
    const Bytes song = ReadFile(TEMBRIX_SOURCE_DIR "/examples/demo-disk/TNB00003.SNG");
    ASSERT_GT(song.size(), 512u);
    std::size_t index = 0;
    // Finds the sector the song starts in by comparing its first 512 bytes with each sector of the
    // image, which must be a whole number of sectors long. The size check above keeps those 512
    // bytes within the song.
    while (index * 512 < raw.size() &&
           !std::equal(song.begin(), song.begin() + 512, raw.begin() + static_cast<std::ptrdiff_t>(index * 512)))
        ++index;
    ASSERT_LT(index * 512, raw.size());
    // With 18 sectors a cylinder and 9 a head, index 40 is cylinder 40 / 18 = 2, head 40 / 9 % 2 =
    // 0 and sector 40 % 9 + 1 = 5; only sectors count from 1.
    const auto cylinder = static_cast<std::uint8_t>(index / 18);
    const auto head = static_cast<std::uint8_t>(index / 9 % 2);
    const auto number = static_cast<std::uint8_t>(index % 9 + 1);
    std::vector<FluxHarm> harms;
    // The weak spots at 30, 190 and 350 lie apart, so each of them reads well in the other two
    // revolutions.
    for (unsigned r = 0; r < 3; ++r) harms.push_back({r, cylinder, head, number, 30 + 160 * r, 4, FluxHarmKind::Weak});
    const std::string disk = folder_.Write(
        "demo.scp", WriteScp(FluxOfTracks(TracksOfRawImage(raw, 2, 9), {.revolutions = 3, .harms = harms})));
    ASSERT_EQ(Run({"convert", disk, "--all", "-o", Path("out"), "--report", Path("report.json")}), 0) << Err();
    const Bytes bytes = ReadFile(Path("report.json"));
    const nlohmann::json report = nlohmann::json::parse(bytes.begin(), bytes.end());
    ASSERT_GE(report["songs"].size(), 4u);
    for (const nlohmann::json& row : report["songs"]) {
        // A sector got back by merging is no damage: that field stays null in every row, and only
        // slot 3 names a sector.
        EXPECT_TRUE(row["damage"].is_null()) << row;
        if (row["slot"] == 3) {
            EXPECT_EQ(row["recovered"],
                      fmt::format("TNB00003.SNG: cylinder {} head {} sector {}", cylinder, head, number));
        } else {
            EXPECT_TRUE(row["recovered"].is_null()) << row;
        }
    }
    // What merging got back is the song itself.
    ASSERT_EQ(Run({"convert", TEMBRIX_SOURCE_DIR "/examples/demo-disk.img", "--song", "3", "-o", Path("raw.mid")}), 0)
        << Err();
    // The row's own output path leads to the file, which must equal the one converted from the
    // unharmed image.
    for (const nlohmann::json& row : report["songs"])
        if (row["slot"] == 3) {
            EXPECT_EQ(ReadFile(row["output"].get<std::string>()), ReadFile(Path("raw.mid")));
        }
}

} // namespace
} // namespace tembrix
