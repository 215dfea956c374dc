// Every image form reads back as the raw image it was made from, names its
// damaged sectors, and the demo disk in each form converts as the raw one does.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "conversion/song_conversion.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"
#include "tests/disk/case_label.h"
#include "tests/disk/damage_text.h"
#include "tests/disk/disk_compare.h"
#include "tests/disk/error_text.h"
#include "tests/disk/form_fixture.h"
#include "tests/support/archive_writer.h"
#include "tests/support/fat_image_builder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hfe_writer.h"
#include "tests/support/imd_writer.h"
#include "tests/support/td0_writer.h"
#include "tests/support/temp_folder.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The raw image is the reference the other forms are judged by, and the folder holds the same
// songs as host files.
const std::string kDemoImage = TEMBRIX_SOURCE_DIR "/examples/demo-disk.img";
const std::string kDemoFolder = TEMBRIX_SOURCE_DIR "/examples/demo-disk";

// 2880 sectors over 2 heads of 18 make 80 cylinders, so the 1.44M row must give that track shape
// beside these fields.
const BootFields kHighDensity{
    .sectorsPerCluster = 1, .rootEntries = 224, .totalSectors16 = 2880, .media = 0xF0, .fatSectors = 9};
const BootFields kSingleSided{.sectorsPerCluster = 1, .rootEntries = 64, .totalSectors16 = 720, .fatSectors = 2};

// The fields set the image's size while heads and sectorsPerTrack cut it into tracks, so they must
// agree: 720 sectors on one head of 9 make 80 cylinders. The form is the exact text the opened
// image must give for itself.
struct HfeCase {
    const char* label;
    BootFields fields;
    unsigned heads;
    unsigned sectorsPerTrack;
    unsigned interleave;
    HfeWriteOptions options;
    MfmTrackLayout layout;
    const char* form;
};

void PrintTo(const HfeCase& row, std::ostream* out) {
    *out << row.label;
}

const HfeCase kHfeCases[] = {
    {"v1 720K", {}, 2, 9, 1, {}, {}, "HFE v1"},
    // Sector 3 crosses the index; the header's encoding and interface are junk.
    {"v1 interleaved across the index",
     {},
     2,
     9,
     2,
     {.encoding = 0xFF, .interfaceMode = 0xFF},
     {.turn = 20'000},
     "HFE v1"},
    {"v3 with opcodes", {}, 2, 9, 1, {.v3 = true, .skipBitsAt = {64, 20'000, 61'001}, .weakAt = 160}, {}, "HFE v3"},
    {"v1 1.44M", kHighDensity, 2, 18, 1, {.bitRate = 500}, {.cells = 200'000}, "HFE v1"},
    {"v1 single sided", kSingleSided, 1, 9, 3, {}, {}, "HFE v1"},
};

class HfeDecodeTest : public ::testing::TestWithParam<HfeCase> {};

// Cuts a patterned image into tracks, writes them as HFE and opens the result from memory, so no
// file is needed.
TEST_P(HfeDecodeTest, DecodesToTheRawImageItWasMadeFrom) {
    const HfeCase& c = GetParam();
    const Bytes raw = PatternedImage(c.fields);
    const auto image = OpenFormInMemory(
        WriteHfe(TracksOfRawImage(raw, c.heads, c.sectorsPerTrack, c.interleave), c.options, c.layout));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Form(), c.form);
    // Has to stop the test on a mismatch, since the loop below uses raw's offsets in decoded.
    ASSERT_EQ(image->Size(), raw.size());
    const Bytes decoded = ReadWhole(*image);
    // Goes one sector at a time, so that a failure names the offset of the first wrong sector.
    for (std::size_t at = 0; at < raw.size(); at += 512)
        ASSERT_TRUE(std::equal(raw.begin() + at, raw.begin() + at + 512, decoded.begin() + at)) << "sector at " << at;
    EXPECT_EQ(DescribeSectorRuns(image->DamagedSectors(0, image->Size())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Forms, HfeDecodeTest, ::testing::ValuesIn(kHfeCases), CaseLabel<HfeCase>);

// The write member is a plain function pointer, so a row can use only lambdas without captures.
// They also supply the writers' default options, which a pointer to the writer itself would not
// carry.
struct DamageCase {
    const char* label;
    Bytes (*write)(const std::vector<FixtureTrack>&);
    SectorHarm harm;
    const char* fault;
};

void PrintTo(const DamageCase& row, std::ostream* out) {
    *out << row.label;
}

const DamageCase kDamageCases[] = {
    {"HFE v1 flipped bit", [](const std::vector<FixtureTrack>& t) { return WriteHfe(t); }, SectorHarm::FlipDataBit,
     "bad CRC"},
    {"HFE v3 flipped bit", [](const std::vector<FixtureTrack>& t) { return WriteHfe(t, {.v3 = true}); },
     SectorHarm::FlipDataBit, "bad CRC"},
    {"IMD data error", [](const std::vector<FixtureTrack>& t) { return WriteImd(t); }, SectorHarm::DataError,
     "data error"},
    {"TD0 flipped bit", [](const std::vector<FixtureTrack>& t) { return WriteTd0(t); }, SectorHarm::FlipDataBit,
     "bad CRC"},
    {"TD0 data error", [](const std::vector<FixtureTrack>& t) { return WriteTd0(t); }, SectorHarm::DataError,
     "data error"},
    {"TD0 advanced flipped bit", [](const std::vector<FixtureTrack>& t) { return WriteTd0(t, {.advanced = true}); },
     SectorHarm::FlipDataBit, "bad CRC"},
};

class FormDamageTest : public ::testing::TestWithParam<DamageCase> {};

// Harms four sectors: one in the row's way, two missing side by side, and the last of the disk. It
// then asks about ranges that touch them and reads the image sector by sector. Sectors count from
// 1, cylinders and heads from 0.
TEST_P(FormDamageTest, NamesEachDamagedSectorAndReadsWhatIsLeft) {
    const DamageCase& c = GetParam();
    const Bytes raw = PatternedImage();
    std::vector<FixtureTrack> tracks = TracksOfRawImage(raw, 2, 9, 2);
    SectorOf(tracks, 3, 1, 5).harm = c.harm;
    SectorOf(tracks, 3, 1, 6).harm = SectorHarm::Removed;
    SectorOf(tracks, 3, 1, 7).harm = SectorHarm::Removed;
    SectorOf(tracks, 79, 1, 9).harm = SectorHarm::Removed; // the last sector of the disk
    const auto image = OpenFormInMemory(c.write(tracks));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Size(), raw.size());

    const std::string harmed = fmt::format("cylinder 3 head 1 sector 5: {}", c.fault);
    // With 9 sectors a head and 2 heads a cylinder this is sector index 3 * 18 + 9 + 4 = 67, byte
    // 34,304.
    const std::size_t at = SectorOffset(3, 1, 5);
    EXPECT_EQ(DescribeSectorRuns(image->DamagedSectors(at, 512)), std::vector<std::string>{harmed});
    // Two bytes across a boundary, the last of sector 5 and the first of sector 6: touching one
    // byte of a sector is enough to have it named.
    EXPECT_EQ(DescribeSectorRuns(image->DamagedSectors(at + 511, 2)),
              (std::vector<std::string>{harmed, "cylinder 3 head 1 sector 6: missing"}));
    // Sectors 6 and 7 share a fault and join into one run; sector 5 lies next to them but has
    // another fault, so it stays apart.
    EXPECT_EQ(DescribeSectorRuns(image->DamagedSectors(at, 3 * 512)),
              (std::vector<std::string>{harmed, "cylinder 3 head 1 sectors 6 to 7: missing"}));
    EXPECT_EQ(DescribeSectorRuns(image->DamagedSectors(at - 1, 1)), std::vector<std::string>{})
        << "the sector before is sound";
    EXPECT_EQ(DescribeSectorRuns(image->DamagedSectors(0, image->Size())),
              (std::vector<std::string>{harmed, "cylinder 3 head 1 sectors 6 to 7: missing",
                                        "cylinder 79 head 1 sector 9: missing"}));

    // A missing sector fails to read, as on a drive; a faulty one reads as it was found.
    Bytes expected = raw;
    // Byte 256 of sector 5 has bit 3 turned over. A recorded data error leaves the bytes alone, so
    // for those rows expected stays equal to raw.
    if (c.harm == SectorHarm::FlipDataBit) expected[at + 256] ^= 0x08; // as decoded, CRC aside
    const std::set<std::size_t> missing = {at + 512, at + 1024, raw.size() - 512};
    Bytes sector(512);
    for (std::size_t offset = 0; offset < raw.size(); offset += 512) {
        // ReadAt must fail at exactly the missing offsets and succeed at the others, the faulty
        // sector included.
        ASSERT_EQ(image->ReadAt(offset, sector), !missing.count(offset)) << "sector at " << offset;
        if (!missing.count(offset)) {
            ASSERT_TRUE(
                std::equal(sector.begin(), sector.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset)))
                << "sector at " << offset;
        }
    }
    Bytes whole(raw.size());
    EXPECT_FALSE(image->ReadAt(0, whole)) << "a read over a missing sector fails";
    // Damaged is also true of a sector that still reads, so a successful ReadAt does not mean the
    // bytes are sound.
    EXPECT_TRUE(image->Damaged(at, 512));
    EXPECT_FALSE(image->Damaged(at - 512, 512));
}

INSTANTIATE_TEST_SUITE_P(Forms, FormDamageTest, ::testing::ValuesIn(kDamageCases), CaseLabel<DamageCase>);

// Follows damage from the sector through the file to the converted song. The first 512 bytes of
// the song get a flipped bit and the next 512 are lost, yet the file must read, name both places
// and convert.
TEST(FormDamage, TheSongInADamagedSectorIsNamedAndConvertsAsFarAsItGoes) {
    const Bytes raw = ReadFile(kDemoImage);
    const Bytes song = ReadFile(kDemoFolder + "/TNB00003.SNG");
    ASSERT_GT(song.size(), 512u);
    const std::size_t flipped = SectorHolding(raw, song, 0);
    const std::size_t removed = SectorHolding(raw, song, 1);
    std::vector<FixtureTrack> tracks = TracksOfRawImage(raw, 2, 9);
    // Turns a sector index into the words damage uses, with 18 sectors to a cylinder and 9 to a
    // head. Index 67 gives 67 / 18 = 3, 67 / 9 % 2 = 1 and 67 % 9 + 1 = 5, so cylinder 3 head 1
    // sector 5.
    const auto place = [](std::size_t index) {
        return fmt::format("cylinder {} head {} sector {}", index / 18, index / 9 % 2, index % 9 + 1);
    };
    SectorOf(tracks, unsigned(flipped / 18), unsigned(flipped / 9 % 2), unsigned(flipped % 9 + 1)).harm =
        SectorHarm::FlipDataBit;
    SectorOf(tracks, unsigned(removed / 18), unsigned(removed / 9 % 2), unsigned(removed % 9 + 1)).harm =
        SectorHarm::Removed;
    TempFolder work;
    auto opened = OpenDisk(NativePlatform(), work.Write("songs.dat", WriteHfe(tracks)));
    ASSERT_TRUE(opened) << ErrorText(opened);
    DiskSource& disk = **opened;
    // Damage in a song's own data belongs to that file and must stay out of the disk's warning.
    EXPECT_EQ(WarningText(disk), "");

    const Expected<DiskFile> file = disk.ReadFile("tnb00003.sng");
    ASSERT_TRUE(file) << ErrorText(file);
    // The file is asked for in lower case but answers under the disk's own spelling, and its
    // damage is told in the order of its pieces.
    EXPECT_EQ(DamageText(*file), fmt::format("TNB00003.SNG: {}: bad CRC; {}: missing", place(flipped), place(removed)));
    Bytes expected = song;
    expected[256] ^= 0x08;
    // The missing sector becomes zeros, so the bytes after it keep their offsets, while the faulty
    // one above keeps what was found. The min covers a song that ends inside its second sector.
    std::fill_n(expected.begin() + 512, std::min<std::size_t>(512, song.size() - 512), 0);
    EXPECT_TRUE(file->bytes == expected);

    auto songs = DiskConversion::Open(NativePlatform(), disk);
    ASSERT_TRUE(songs) << ErrorText(songs);
    for (const SongSlot& slot : songs->Songs()) {
        NoProgress status;
        const ConversionResult result = songs->Convert(status, {}, slot.slotIndex, Destination::Memory());
        // Damage is reported beside the result and must not make the conversion fail.
        ASSERT_TRUE(result) << ErrorText(result);
        EXPECT_FALSE(result->midi.empty()) << slot.slotIndex;
        // Compares two yes-or-no answers: the damage names this file exactly when the slot is 3. A
        // song that picks up another's damage fails just as song 3 does without its own.
        EXPECT_EQ(DescribeDamage(result->damage, result->damagedFile).find("TNB00003.SNG: ") != std::string::npos,
                  slot.slotIndex == 3)
            << slot.slotIndex << ": " << DescribeDamage(result->damage, result->damagedFile);
    }
}

// The place of a sector of the demo image, as damage names it.
std::string PlaceOf(std::size_t index) {
    return fmt::format("cylinder {} head {} sector {}", index / 18, index / 9 % 2, index % 9 + 1);
}

// Must divide the index as PlaceOf does, or a test would harm one sector and expect the name of
// another. The reference holds only while the vector is not resized.
FixtureSector& SectorAt(std::vector<FixtureTrack>& tracks, std::size_t index) {
    return SectorOf(tracks, unsigned(index / 18), unsigned(index / 9 % 2), unsigned(index % 9 + 1));
}

// The imager could not read the sector: it recorded a data error and wrote
// its text there. Named by its place, as other forms' damage is, and zeros
// stand in for the text.
TEST(FormDamage, AnImdSectorRecordedAsADataErrorIsNamedByItsPlace) {
    const Bytes raw = ReadFile(kDemoImage);
    const Bytes song = ReadFile(kDemoFolder + "/TNB00003.SNG");
    ASSERT_GT(song.size(), 512u);
    const std::size_t lost = SectorHolding(raw, song, 1);
    std::vector<FixtureTrack> tracks = TracksOfRawImage(raw, 2, 9);
    SectorAt(tracks, lost).harm = SectorHarm::DataError;
    // The marker replaces the song's own bytes, so handing back the sector as stored would put the
    // imager's text into the song.
    SectorAt(tracks, lost).bytes = BadSectorMarker(512);
    TempFolder work;
    auto opened = OpenDisk(NativePlatform(), work.Write("songs.imd", WriteImd(tracks)));
    ASSERT_TRUE(opened) << ErrorText(opened);
    const Expected<DiskFile> file = (*opened)->ReadFile("tnb00003.sng");
    ASSERT_TRUE(file) << ErrorText(file);
    EXPECT_EQ(DamageText(*file), "TNB00003.SNG: " + PlaceOf(lost) + ": data error");
    Bytes expected = song;
    std::fill_n(expected.begin() + 512, std::min<std::size_t>(512, song.size() - 512), 0);
    EXPECT_TRUE(file->bytes == expected) << "zeros stand in for the imager's text";
}

// An image that files a track where another belongs: the sectors' own ID
// fields name their track, and the disagreement is said as damage.
TEST(FormDamage, SectorsWhoseIdNamesAnotherTrackAreDamage) {
    const Bytes raw = ReadFile(kDemoImage);
    const Bytes song = ReadFile(kDemoFolder + "/TNB00003.SNG");
    const std::size_t first = SectorHolding(raw, song, 0);
    const auto cylinder = static_cast<std::uint8_t>(first / 18);
    const auto head = static_cast<std::uint8_t>(first / 9 % 2);
    const struct {
        const char* label;
        Bytes (*write)(const std::vector<FixtureTrack>&);
    } forms[] = {
        {"HFE", [](const std::vector<FixtureTrack>& t) { return WriteHfe(t); }},
        {"TD0", [](const std::vector<FixtureTrack>& t) { return WriteTd0(t); }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.label);
        std::vector<FixtureTrack> tracks = TracksOfRawImage(raw, 2, 9);
        // The song's track and the next cylinder's, each stored where the other belongs.
        for (FixtureTrack& track : tracks) {
            // Tracks of the other head keep their IDs. Only the ID changes and the data stays on
            // its track, so the place named below is still where the song begins.
            if (track.head != head) continue;
            if (track.cylinder == cylinder) track.idCylinder = static_cast<std::uint8_t>(cylinder + 1);
            if (track.cylinder == cylinder + 1) track.idCylinder = cylinder;
        }
        TempFolder work;
        auto opened = OpenDisk(NativePlatform(), work.Write("songs.img", form.write(tracks)));
        ASSERT_TRUE(opened) << ErrorText(opened);
        const Expected<DiskFile> file = (*opened)->ReadFile("tnb00003.sng");
        ASSERT_TRUE(file) << ErrorText(file);
        // Searching backwards from position 0 tests for a prefix. More places may follow, since
        // the rest of the song can lie in relabelled sectors too.
        EXPECT_EQ(DamageText(*file).rfind("TNB00003.SNG: " + PlaceOf(first) + ": its ID field names another track", 0),
                  0u)
            << DamageText(*file);
        // A track in its own place is not.
        const Expected<DiskFile> other = (*opened)->ReadFile("tnb00000.sng");
        ASSERT_TRUE(other) << ErrorText(other);
        const std::size_t otherFirst = SectorHolding(raw, ReadFile(kDemoFolder + "/TNB00000.SNG"), 0);
        // The check applies only to a song that starts off both relabelled cylinders; one that
        // starts on them is passed over.
        if (otherFirst / 18 != cylinder && otherFirst / 18 != cylinder + 1u) {
            EXPECT_EQ(DamageText(*other).find(PlaceOf(otherFirst)), std::string::npos) << DamageText(*other);
        }
    }
}

// The file system's own sectors: named in the disk's warning, and read
// round where the FAT reader can (a FAT sector from the second copy, a lost
// boot sector as the standard floppy of the image's size).
TEST(FormDamage, DamageUnderTheFileSystemIsNamedInTheDisksWarning) {
    const Bytes raw = ReadFile(kDemoImage);
    auto openedRaw = OpenDisk(NativePlatform(), kDemoImage);
    ASSERT_TRUE(openedRaw) << ErrorText(openedRaw);
    const std::vector<SongItem> songs = ListSongs(**openedRaw);
    // The lost sectors are read round, while the spoilt directory sector is used as found. Its
    // flipped bit lands in byte 256, the start of the sector's ninth 32-byte entry, so an equal
    // song list depends on no song being listed there.
    const struct {
        const char* label;
        unsigned number; // of a sector on cylinder 0, head 0
        SectorHarm harm;
        const char* named;
    } cases[] = {
        {"boot sector lost", 1, SectorHarm::Removed, "cylinder 0 head 0 sector 1: missing"},
        {"first FAT sector lost", 2, SectorHarm::Removed, "cylinder 0 head 0 sector 2: missing"},
        {"root directory sector spoilt", 9, SectorHarm::FlipDataBit, "cylinder 0 head 0 sector 9: bad CRC"},
    };
    for (const auto& c : cases) {
        std::vector<FixtureTrack> tracks = TracksOfRawImage(raw, 2, 9);
        SectorOf(tracks, 0, 0, c.number).harm = c.harm;
        TempFolder work;
        auto opened = OpenDisk(NativePlatform(), work.Write("disk.hfe", WriteHfe(tracks)));
        ASSERT_TRUE(opened) << c.label << ": " << ErrorText(opened);
        const std::string warning = WarningText(**opened);
        EXPECT_TRUE(warning.ends_with(std::string("its boot sector, FAT or root directory lies in damaged sectors: ") +
                                      c.named))
            << c.label << ": " << warning;
        EXPECT_EQ(ListSongs(**opened), songs) << c.label;
        for (const SongItem& song : songs)
            EXPECT_EQ(ReadSound(**opened, SongFileName(song.second)), ReadSound(**openedRaw, SongFileName(song.second)))
                << c.label << ": " << song.first;
    }
}

// 36 sectors make 18,432 bytes, no standard floppy size, so there is no known layout to put in
// place of the lost boot sector. The disk is refused, and the message carries the form and the
// damage behind it.
TEST(FormDamage, ALostBootSectorOfNoStandardSizeIsNamedInTheRefusal) {
    FatImageBuilder builder(
        BootFields{.sectorsPerCluster = 1, .rootEntries = 16, .totalSectors16 = 36, .fatSectors = 1});
    std::vector<FixtureTrack> tracks = TracksOfRawImage(builder.Bytes(), 2, 9);
    SectorOf(tracks, 0, 0, 1).harm = SectorHarm::Removed;
    TempFolder work;
    const auto lost = OpenDisk(NativePlatform(), work.Write("disk.hfe", WriteHfe(tracks)));
    EXPECT_TRUE(ErrorText(lost).ends_with(" (HFE v1, its boot sector is damaged: cylinder 0 head 0 sector 1: missing)"))
        << ErrorText(lost);
}

// The make function turns the raw image into the form. It is null together with fileName for the
// committed file, which is opened where it lies.
struct DemoForm {
    const char* label;
    const char* fileName; // never the form's own extension, but for the committed file
    Bytes (*make)(const Bytes& raw);
    const char* form;
};

void PrintTo(const DemoForm& row, std::ostream* out) {
    *out << row.label;
}

std::vector<FixtureTrack> DemoTracks(const Bytes& raw) {
    return TracksOfRawImage(raw, 2, 9);
}

const DemoForm kDemoForms[] = {
    {"HFE v1", "disk.img", [](const Bytes& raw) { return WriteHfe(DemoTracks(raw)); }, "HFE v1"},
    {"HFE v3", "disk.dat",
     [](const Bytes& raw) {
         return WriteHfe(DemoTracks(raw), {.v3 = true, .skipBitsAt = {300, 50'000}});
     },
     "HFE v3"},
    {"IMD", "disk.img", [](const Bytes& raw) { return WriteImd(DemoTracks(raw), {.maps = true}); }, "IMD"},
    {"TD0", "disk.dat", [](const Bytes& raw) { return WriteTd0(DemoTracks(raw), {.comment = "demo"}); }, "TD0"},
    {"TD0 advanced", "disk",
     [](const Bytes& raw) { return WriteTd0(DemoTracks(raw), {.advanced = true, .comment = "demo"}); },
     "TD0 (advanced compression)"},
    {"gzip raw", "disk.img", [](const Bytes& raw) { return Gzipped(raw); }, "raw image, gzip-compressed"},
    {"zip of HFE", "disk.img",
     [](const Bytes& raw) {
         // The first entry imitates the side file that macOS adds to archives. Its name also ends
         // in .hfe, so the opener must pass over it to reach the real image.
         return Zipped({{"__MACOSX/._disk.hfe", Bytes(82, 0)}, {"disk.hfe", WriteHfe(DemoTracks(raw))}});
     },
     "HFE v1, zip-compressed"},
    {"committed HFE", nullptr, nullptr, "HFE v1"},
};

class DemoFormTest : public ::testing::TestWithParam<DemoForm> {};

// Opens the demo disk three times: as the form, as the raw image and as a folder. The list and the
// bytes are held against the raw image, the conversions against the folder's host files.
TEST_P(DemoFormTest, ListsAndConvertsAsTheRawImageDoes) {
    const DemoForm& c = GetParam();
    const Bytes raw = ReadFile(kDemoImage);
    TempFolder work;
    // Testing make first keeps the committed row from using its null fileName or calling a null
    // function.
    const std::string path =
        c.make ? work.Write(c.fileName, c.make(raw)) : TEMBRIX_SOURCE_DIR "/examples/demo-disk.hfe";
    auto openedForm = OpenDisk(NativePlatform(), path);
    ASSERT_TRUE(openedForm) << ErrorText(openedForm);
    auto openedRaw = OpenDisk(NativePlatform(), kDemoImage);
    ASSERT_TRUE(openedRaw) << ErrorText(openedRaw);
    auto openedFolder = OpenDisk(NativePlatform(), kDemoFolder);
    ASSERT_TRUE(openedFolder) << ErrorText(openedFolder);
    DiskSource& form = **openedForm;
    EXPECT_EQ(form.Form(), c.form);
    EXPECT_EQ(WarningText(form), "");

    const std::vector<SongItem> songs = ListSongs(**openedRaw);
    // A short list would let the loop below pass with little or nothing compared.
    ASSERT_GE(songs.size(), 4u);
    EXPECT_EQ(ListSongs(form), songs);
    for (const SongItem& song : songs) {
        const std::string name = SongFileName(song.second);
        const Bytes bytes = ReadSound(form, name);
        EXPECT_EQ(bytes, ReadSound(**openedRaw, name)) << name;
        ExpectSameMidi(bytes, (*openedFolder)->HostPath(name), work.Path());
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DemoFormTest, ::testing::ValuesIn(kDemoForms), CaseLabel<DemoForm>);

// Rebuilds the file with the writer's default options and compares every byte, so a deliberate
// change to what WriteHfe puts out also means making the committed file again.
TEST(DemoDisk, CommittedHfeIsWhatTheToolMakes) {
    const Bytes committed = ReadFile(TEMBRIX_SOURCE_DIR "/examples/demo-disk.hfe");
    EXPECT_TRUE(committed == WriteHfe(DemoTracks(ReadFile(kDemoImage))))
        << "examples/demo-disk.hfe is stale: run build/bin/tembrix-make-demo-hfe examples/demo-disk.img "
           "examples/demo-disk.hfe";
}

} // namespace
} // namespace tembrix
