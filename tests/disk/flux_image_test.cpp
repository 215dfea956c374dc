// Flux images read back as the raw image they were made from, whatever the
// drive's clock did, and every revolution counts towards each sector.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "conversion/song_conversion.h"
#include "disk/disk_source.h"
#include "disk/flux_pll.h"
#include "disk/image_form.h"
#include "disk/kryoflux_set.h"
#include "disk/kryoflux_stream.h"
#include "disk/song_list.h"
#include "tests/disk/case_label.h"
#include "tests/disk/disk_compare.h"
#include "tests/disk/error_text.h"
#include "tests/disk/form_fixture.h"
#include "tests/support/archive_writer.h"
#include "tests/support/file_bytes.h"
#include "tests/support/flux_writer.h"
#include "tests/support/temp_folder.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Four cylinders of nine sectors a side: small enough to decode in a blink.
const BootFields kSmallDisk{.sectorsPerCluster = 1, .rootEntries = 16, .totalSectors16 = 72, .fatSectors = 1};
// 144 sectors are again four cylinders of two sides, now with 18 sectors a track.
const BootFields kSmallHighDensity{
    .sectorsPerCluster = 1, .rootEntries = 16, .totalSectors16 = 144, .media = 0xF0, .fatSectors = 1};
// 36 sectors are four cylinders of nine sectors on one side.
const BootFields kSmallSingleSided{.sectorsPerCluster = 1, .rootEntries = 16, .totalSectors16 = 36, .fatSectors = 1};

// The set's files, read from memory.
std::unique_ptr<ImageReader> OpenSetInMemory(const std::vector<TrackFlux>& flux) {
    std::vector<StreamFile> files;
    for (auto& [name, bytes] : WriteKryoFluxSet(flux)) {
        // The place of each track is taken from its file name, so the names written must be ones
        // the parser accepts.
        const std::optional<StreamFileName> place = ParseStreamFileName(name);
        EXPECT_TRUE(place) << name;
        if (!place) return nullptr;
        // The loader owns a copy of the bytes, since the written set is gone once this loop ends
        // and the loader can be called later.
        files.push_back({place->cylinder, place->head, [copy = bytes] { return std::optional<Bytes>(copy); }});
    }
    auto opened = OpenKryoFluxSet(std::move(files));
    EXPECT_TRUE(opened) << ErrorText(opened);
    return opened ? std::move(*opened) : nullptr;
}

struct DecodeCase {
    const char* label;
    // The total must equal cylinders times heads times sectors per track: 72 is 4 x 2 x 9 for the
    // small disk.
    BootFields fields;
    unsigned heads;
    unsigned sectorsPerTrack;
    // These options shape the flux itself and so reach both the SCP file and the stream set, while
    // the SCP options below change just the SCP file.
    FluxWriteOptions flux;
    ScpWriteOptions scp;
    MfmTrackLayout layout;
    const char* form; // the SCP file's; the stream set's says "KryoFlux stream"
};

void PrintTo(const DecodeCase& row, std::ostream* out) {
    *out << row.label;
}

// Rows that give no revolution count get two, as their form texts show; empty trailing revolutions
// must not raise that number. The 360 rpm drive turns the disk 6/5 as fast, so a 2000 ns cell
// passes in 5/6 of the time, about 1667 ns. In the high density row 200,000 cells of 1000 ns fill
// the 200 ms of one turn at 300 rpm.
const DecodeCase kDecodeCases[] = {
    {"steady drive", kSmallDisk, 2, 9, {}, {}, {}, "SCP, 2 revolutions"},
    {"jitter and a slowing clock",
     kSmallDisk,
     2,
     9,
     {.revolutions = 3, .jitterNs = 300, .drift = 0.08},
     {},
     {},
     "SCP, 3 revolutions"},
    {"a quickening clock",
     kSmallDisk,
     2,
     9,
     {.revolutions = 1, .jitterNs = 100, .drift = -0.08},
     {},
     {},
     "SCP, 1 revolution"},
    {"high density",
     kSmallHighDensity,
     2,
     18,
     {.cellNs = 1000, .jitterNs = 80},
     {},
     {.cells = 200'000},
     "SCP, 2 revolutions"},
    {"a 300 rpm disk in a 360 rpm drive",
     kSmallDisk,
     2,
     9,
     {.cellNs = 2000.0 * 5 / 6, .jitterNs = 100},
     {},
     {},
     "SCP, 2 revolutions"},
    {"coarse ticks", kSmallDisk, 2, 9, {.jitterNs = 100}, {.resolution = 1}, {}, "SCP, 2 revolutions"},
    {"short track table", kSmallDisk, 2, 9, {}, {.shortTable = true}, {}, "SCP, 2 revolutions"},
    {"empty trailing revolutions", kSmallDisk, 2, 9, {}, {.emptyRevolutions = 2}, {}, "SCP, 2 revolutions"},
    {"one side numbered by cylinder",
     kSmallSingleSided,
     1,
     9,
     {},
     {.singleSidedByCylinder = true},
     {},
     "SCP, 2 revolutions"},
    {"extension footer", kSmallDisk, 2, 9, {}, {.footer = true}, {}, "SCP, 2 revolutions"},
};

class FluxDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(FluxDecodeTest, ReadsBackAsTheRawImage) {
    const DecodeCase& c = GetParam();
    const Bytes raw = PatternedImage(c.fields);
    const std::vector<TrackFlux> flux =
        FluxOfTracks(TracksOfRawImage(raw, c.heads, c.sectorsPerTrack), c.flux, c.layout);
    const auto scp = OpenFormInMemory(WriteScp(flux, c.scp));
    ASSERT_TRUE(scp);
    EXPECT_EQ(scp->Form(), c.form);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole images.
    EXPECT_TRUE(ReadWhole(*scp) == raw);
    EXPECT_EQ(DescribeSectorRuns(scp->DamagedSectors(0, scp->Size())), std::vector<std::string>{});
    // The right bytes are not enough: with undamaged flux no sector may need to be recovered from
    // several revolutions.
    for (const MappedSector& sector : scp->Sectors())
        EXPECT_EQ(sector.status, SectorStatus::Good)
            << int{sector.cylinder} << "/" << int{sector.head} << "/" << int{sector.number};
    const auto set = OpenSetInMemory(flux);
    ASSERT_TRUE(set);
    // Dropping the three letters of "SCP" turns "SCP, 3 revolutions" into "KryoFlux stream, 3
    // revolutions", so each form text in the table must begin with them.
    EXPECT_EQ(set->Form(), "KryoFlux stream" + std::string(c.form).substr(3));
    EXPECT_TRUE(ReadWhole(*set) == raw);
}

INSTANTIATE_TEST_SUITE_P(Forms, FluxDecodeTest, ::testing::ValuesIn(kDecodeCases), CaseLabel<DecodeCase>);

// Harms to the data of cylinder 1, head 1, sector 5 in the revolutions given.
FluxHarm Spoil(unsigned revolution, std::size_t byte, FluxHarmKind kind = FluxHarmKind::Weak) {
    return {revolution, 1, 1, 5, byte, 6, kind};
}

struct RevolutionCase {
    const char* label;
    unsigned revolutions;
    std::vector<FluxHarm> harms;
    SectorStatus status;
    int revolution; // the one the sector came from
};

void PrintTo(const RevolutionCase& row, std::ostream* out) {
    *out << row.label;
}

// One unspoilt revolution is enough for Good. With three or more, each harmed at its own place,
// every spot is still intact in the others, and the sector is Recovered. Two that are harmed at
// different places leave no majority, and a dropout at one place in all three leaves no intact
// copy of it, so both end as Bad, with the first revolution's data.
const RevolutionCase kRevolutionCases[] = {
    {"spoilt in the first of two", 2, {Spoil(0, 100)}, SectorStatus::Good, 2},
    {"spoilt in all but the last of five",
     5,
     {Spoil(0, 1), Spoil(1, 50), Spoil(2, 100), Spoil(3, 500)},
     SectorStatus::Good,
     5},
    {"spoilt at different places in each of three",
     3,
     {Spoil(0, 10), Spoil(1, 200), Spoil(2, 400)},
     SectorStatus::Recovered,
     kMergedRevolutions},
    {"dropouts at different places in each of four",
     4,
     {Spoil(0, 30, FluxHarmKind::Dropout), Spoil(1, 130, FluxHarmKind::Dropout), Spoil(2, 230, FluxHarmKind::Dropout),
      Spoil(3, 330, FluxHarmKind::Dropout)},
     SectorStatus::Recovered,
     kMergedRevolutions},
    {"spoilt in both of two, at different places", 2, {Spoil(0, 10), Spoil(1, 400)}, SectorStatus::Bad, 1},
    {"a dropout at one place in each of three",
     3,
     {Spoil(0, 77, FluxHarmKind::Dropout), Spoil(1, 77, FluxHarmKind::Dropout), Spoil(2, 77, FluxHarmKind::Dropout)},
     SectorStatus::Bad,
     1},
};

class RevolutionTest : public ::testing::TestWithParam<RevolutionCase> {};

TEST_P(RevolutionTest, EachSectorTakesWhatTheRevolutionsAgreeOn) {
    const RevolutionCase& c = GetParam();
    const Bytes raw = PatternedImage(kSmallDisk);
    const std::vector<TrackFlux> flux = FluxOfTracks(
        TracksOfRawImage(raw, 2, 9), {.revolutions = c.revolutions, .jitterNs = 200, .drift = 0.02, .harms = c.harms});
    // Both containers are written from the same flux, so they must come to the same status and the
    // same revolution.
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "KryoFlux stream" : "SCP");
        const auto image = stream ? OpenSetInMemory(flux) : OpenFormInMemory(WriteScp(flux));
        ASSERT_TRUE(image);
        const std::size_t at = SectorOffset(1, 1, 5);
        // Kept in a local because the sector below refers into it and is later told from the
        // others by its address.
        const SectorMap map = image->Sectors();
        // One entry for each 512 bytes is what lets a byte offset divided by 512 serve as an
        // index.
        ASSERT_EQ(map.size(), raw.size() / 512);
        const MappedSector& sector = map[at / 512];
        EXPECT_EQ(std::tuple(sector.cylinder, sector.head, sector.number), std::tuple(1, 1, 5));
        EXPECT_EQ(sector.status, c.status);
        EXPECT_EQ(sector.revolution, c.revolution);
        const Bytes read = ReadWhole(*image);
        const bool sound = c.status != SectorStatus::Bad;
        // This checks both ways: a Good or Recovered sector gives back the raw image, and a Bad
        // one must leave a difference, which proves that the harm reached the data.
        EXPECT_EQ(std::equal(read.begin(), read.end(), raw.begin()), sound);
        EXPECT_EQ(DescribeSectorRuns(image->DamagedSectors(0, image->Size())),
                  sound ? std::vector<std::string>{} : std::vector<std::string>{"cylinder 1 head 1 sector 5: bad CRC"});
        // The harm must stay within its own sector, so the rest of the track and disk has to read
        // as Good.
        for (const MappedSector& other : map)
            if (&other != &sector) {
                EXPECT_EQ(other.status, SectorStatus::Good);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Revolutions, RevolutionTest, ::testing::ValuesIn(kRevolutionCases), CaseLabel<RevolutionCase>);

// Jitter the quick loop follows off the clock: the steadier second pass
// reads what the first left short.
TEST(FluxDecode, TracksTheQuickLoopLeavesShortAreReadAgainSteadily) {
    const Bytes raw = PatternedImage(kSmallDisk);
    const std::vector<TrackFlux> flux =
        FluxOfTracks(TracksOfRawImage(raw, 2, 9), {.revolutions = 1, .jitterNs = 550, .drift = 0.05});
    // Runs the quick pass alone, by hand, to prove that this flux is too unsteady for it.
    std::size_t quick = 0;
    for (const TrackFlux& track : flux) {
        std::vector<std::uint32_t> ticks;
        // Rounds to the nearest tick of 25 ns: 4010 ns is 160.4 ticks and becomes 160.
        for (const double ns : track.revolutions.front()) ticks.push_back(static_cast<std::uint32_t>(ns / 25 + 0.5));
        for (const MfmSector& sector : DecodeMfmTrack(FluxCells(ticks, FindCellTicks(ticks, 25), kQuickPll)))
            quick += sector.crcOk;
    }
    // Fewer than 36 of the 72 sectors may pass here; otherwise the whole read below could succeed
    // without a second pass.
    EXPECT_LT(quick, raw.size() / 512 / 2) << "the quick loop alone reads most of it: the case shows nothing";
    const auto image = OpenFormInMemory(WriteScp(flux));
    ASSERT_TRUE(image);
    EXPECT_TRUE(ReadWhole(*image) == raw);
    EXPECT_EQ(DescribeSectorRuns(image->DamagedSectors(0, image->Size())), std::vector<std::string>{});
}

TEST(FluxDecode, AZipOfAStreamSetReadsAsTheSetItHolds) {
    const Bytes raw = PatternedImage(kSmallDisk);
    // The folder entry and the text file are no streams and must be passed over without spoiling
    // the set.
    std::vector<ZipEntry> entries = {{"disk/", {}}, {"disk/readme.txt", {'h', 'i'}}};
    // The stream names get a folder in front, so they must be recognised behind a path as well.
    for (auto& [name, bytes] : WriteKryoFluxSet(FluxOfTracks(TracksOfRawImage(raw, 2, 9), {.jitterNs = 100})))
        entries.push_back({"disk/" + name, std::move(bytes)});
    const auto image = OpenFormInMemory(Zipped(entries));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Form(), "KryoFlux stream, 2 revolutions, zip-compressed");
    EXPECT_TRUE(ReadWhole(*image) == raw);
}

TEST(FluxRevolutions, SoundCopiesThatDifferAreAConflictNamedAsDamage) {
    const Bytes raw = PatternedImage(kSmallDisk);
    std::vector<FixtureTrack> rewritten = TracksOfRawImage(raw, 2, 9);
    // Changed before the flux is written, so both revolutions carry a sound copy. A harm would
    // spoil the flux instead and give a bad CRC, not a conflict.
    SectorOf(rewritten, 2, 0, 3).bytes[7] ^= 0xFF; // written again between the revolutions
    std::vector<TrackFlux> flux = FluxOfTracks(TracksOfRawImage(raw, 2, 9), {.revolutions = 1});
    const std::vector<TrackFlux> later = FluxOfTracks(rewritten, {.revolutions = 1});
    // Joins the two one-revolution recordings track by track. Both come from the same layout, so
    // the same index means the same track.
    for (std::size_t t = 0; t < flux.size(); ++t) flux[t].revolutions.push_back(later[t].revolutions.front());
    const auto image = OpenFormInMemory(WriteScp(flux));
    ASSERT_TRUE(image);
    const std::size_t at = SectorOffset(2, 0, 3);
    EXPECT_EQ(image->Sectors()[at / 512].status, SectorStatus::Conflict);
    EXPECT_EQ(DescribeSectorRuns(image->DamagedSectors(0, image->Size())),
              std::vector<std::string>{"cylinder 2 head 0 sector 3: revolutions read it differently"});
    // A conflict is reported as damage, yet the sector still gives data, and that data must not be
    // a mix of the two copies.
    EXPECT_TRUE(ReadWhole(*image) == raw) << "the first revolution's copy is the one read";
}

// Builds a new file at each call, so a test may overwrite bytes without touching another's.
Bytes SmallScp() {
    return WriteScp(FluxOfTracks(TracksOfRawImage(PatternedImage(kSmallDisk), 2, 9)));
}

TEST(FluxHostile, UnsoundScpHeadersAreRefusedSayingWhy) {
    // Each row changes one byte of the header, at the given offset, in a sound file, so the
    // message can come from that byte alone.
    const struct {
        const char* label;
        std::size_t at;
        std::uint8_t value;
        const char* why;
    } cases[] = {
        {"no revolutions", 5, 0, "its SCP header gives 0 revolutions"},
        {"12-bit cells", 9, 12, "its SCP header gives 12-bit cells, not 8 or 16"},
        {"heads 3", 10, 3, "its SCP header gives heads 3, not 0, 1 or 2"},
    };
    for (const auto& c : cases) {
        Bytes scp = SmallScp();
        scp[c.at] = c.value;
        const auto opened = OpenImageForm(std::make_unique<MemoryImageReader>(scp));
        EXPECT_EQ(ErrorText(opened), std::string("cannot open : ") + c.why) << c.label;
    }
    Bytes empty = SmallScp();
    // The track table is 168 offsets of four bytes after the 16-byte header, bytes 16 to 687. An
    // offset of zero means that the track is absent.
    std::fill(empty.begin() + 16, empty.begin() + 16 + 168 * 4, 0);
    EXPECT_EQ(ErrorText(OpenImageForm(std::make_unique<MemoryImageReader>(empty))),
              "cannot open : its SCP track table names no track");
    Bytes noTracks = SmallScp();
    // The table still points at its tracks here, but none of them begins with the mark TRK any
    // more, which must give a different message from an empty table. The bound keeps the two bytes
    // looked at ahead inside the file.
    for (std::size_t at = 0; at + 3 < noTracks.size(); ++at)
        if (noTracks[at] == 'T' && noTracks[at + 1] == 'R' && noTracks[at + 2] == 'K') noTracks[at] = 'X';
    EXPECT_EQ(ErrorText(OpenImageForm(std::make_unique<MemoryImageReader>(noTracks))),
              "cannot open : its SCP tracks hold no sector");
}

// A file cut anywhere is refused or reads what it still holds; what it
// lost is missing, never invented.
TEST(FluxHostile, ACutScpLosesOnlyTheTracksPastTheCut) {
    const Bytes whole = SmallScp();
    const Bytes raw = PatternedImage(kSmallDisk);
    // The fixed sizes fall inside the signature, one byte short of the header, right after the
    // header, inside the track table and just past its end at 688. The others depend on the file's
    // length and cut into its later tracks.
    for (const std::size_t size : {std::size_t{2}, std::size_t{15}, std::size_t{16}, std::size_t{100}, std::size_t{700},
                                   whole.size() / 3, whole.size() * 3 / 4, whole.size() - 1}) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const auto opened = OpenImageForm(std::make_unique<MemoryImageReader>(cut));
        // Refusal is a valid outcome for a cut file, as long as it gives an error text of the
        // usual form.
        if (!opened) {
            EXPECT_TRUE(ErrorText(opened).starts_with("cannot open : ")) << size << ": " << ErrorText(opened);
            continue;
        }
        ImageReader& image = **opened;
        Bytes sector(512);
        for (std::size_t at = 0; at < image.Size(); at += 512)
            if (image.ReadAt(at, sector)) {
                EXPECT_TRUE(std::equal(sector.begin(), sector.end(), raw.begin() + static_cast<std::ptrdiff_t>(at)))
                    << size << ": sector at " << at;
            }
        // At three quarters the last two of the eight tracks are lost. The image must keep its
        // full size, so that the loss is named as missing sectors and does not look like a smaller
        // disk.
        if (size == whole.size() * 3 / 4) {
            EXPECT_EQ(image.Size(), raw.size()) << size;
            const std::vector<std::string> damage = DescribeSectorRuns(image.DamagedSectors(0, image.Size()));
            EXPECT_EQ(damage, (std::vector<std::string>{"cylinder 3 head 0 sectors 1 to 9: missing",
                                                        "cylinder 3 head 1 sectors 1 to 9: missing"}))
                << size;
        }
    }
}

TEST(FluxHostile, AStreamFileThatBreaksOffLosesOnlyItsOwnTrack) {
    const Bytes raw = PatternedImage(kSmallDisk);
    auto files = WriteKryoFluxSet(FluxOfTracks(TracksOfRawImage(raw, 2, 9)));
    std::vector<StreamFile> set;
    for (auto& [name, bytes] : files) {
        const std::optional<StreamFileName> place = ParseStreamFileName(name);
        ASSERT_TRUE(place) << name;
        if (place->cylinder == 2 && place->head == 1) bytes.resize(30);            // inside its first block
        if (place->cylinder == 3 && place->head == 0) bytes[4 + 12 + 4 + 4] = 'X'; // its sample clock, spoilt
        // The copy is taken after the harm above, so the loader hands out the spoilt bytes.
        set.push_back({place->cylinder, place->head, [copy = bytes] { return std::optional<Bytes>(copy); }});
    }
    // Shows that the text of the first block starts after four bytes. The loaders took copies, so
    // the files can still be read here.
    const std::string info(files.front().second.begin() + 4, files.front().second.begin() + 4 + 40);
    ASSERT_TRUE(info.starts_with("name=KryoFlux")) << info;
    set.push_back({3, 1, [] { return std::optional<Bytes>(); }}); // unreadable, beside a sound copy
    auto opened = OpenKryoFluxSet(std::move(set));
    ASSERT_TRUE(opened) << ErrorText(opened);
    // Just the cut file costs a track. The spoilt clock of cylinder 3 head 0 and the unreadable
    // second copy of cylinder 3 head 1 must lose nothing.
    EXPECT_EQ(DescribeSectorRuns((*opened)->DamagedSectors(0, (*opened)->Size())),
              std::vector<std::string>{"cylinder 2 head 1 sectors 1 to 9: missing"});
    EXPECT_FALSE(OpenKryoFluxSet({}));
    // Head 2 is refused here, and a cylinder of a single digit below.
    EXPECT_EQ(ParseStreamFileName("track00.2.raw"), std::nullopt);
    EXPECT_EQ(ParseStreamFileName("track0.0.raw"), std::nullopt);
    // The cylinder is the number right before the head, not the 7 earlier in the name; what stands
    // in front of it becomes the set's name. The extension may be in upper case.
    const std::optional<StreamFileName> named = ParseStreamFileName("Disk 7 track79.1.RAW");
    ASSERT_TRUE(named);
    EXPECT_EQ(std::tuple(named->set, named->cylinder, named->head), std::tuple("Disk 7 track", 79, 1));
}

// Index blocks out of order would hand out the same flux again and again.
TEST(FluxHostile, AStreamsIndexBlocksCountOnlyAsTheyMoveForward) {
    Bytes stream;
    // Appends a four-byte block header and twelve bytes of content that start with the position,
    // low byte first. Just two bytes of the position are written, so it must stay below 65536.
    const auto index = [&stream](std::uint32_t at) {
        stream.insert(stream.end(), {0x0D, 0x02, 12, 0, static_cast<std::uint8_t>(at),
                                     static_cast<std::uint8_t>(at >> 8), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    };
    index(0);
    stream.insert(stream.end(), 500, 0x30);
    // Positions count flux bytes and leave out the index blocks themselves: 500 is right after the
    // first run of 0x30, although the stream is already longer.
    index(500);
    for (int i = 0; i < 50; ++i) index(100); // back, many times over
    stream.insert(stream.end(), 500, 0x40);
    index(1000);
    // The block type 0x0D marks the end of a KryoFlux stream.
    stream.insert(stream.end(), {0x0D, 0x0D, 0x0D, 0x0D});
    const Expected<KryoFluxStream> read = ReadKryoFluxStream(stream);
    ASSERT_TRUE(read) << ErrorText(read);
    // The three positions that move forward, 0, 500 and 1000, bound two revolutions. The fifty
    // blocks that go back to 100 must neither add one nor cut the second short.
    ASSERT_EQ(read->revolutions.size(), 2u);
    EXPECT_EQ(read->revolutions[0], std::vector<std::uint32_t>(500, 0x30));
    EXPECT_EQ(read->revolutions[1], std::vector<std::uint32_t>(500, 0x40));
}

const std::string kDemoImage = TEMBRIX_SOURCE_DIR "/examples/demo-disk.img";
const std::string kDemoFolder = TEMBRIX_SOURCE_DIR "/examples/demo-disk";

// Writes the stream set of `flux` into `folder`; the path of its first file.
std::string WriteSet(const TempFolder& folder, const std::vector<TrackFlux>& flux) {
    std::string first;
    for (const auto& [name, bytes] : WriteKryoFluxSet(flux)) {
        const std::string path = folder.Write(name, bytes);
        // Keeps the first path only; opening that one file must bring in the rest of the set
        // beside it.
        if (first.empty()) first = path;
    }
    return first;
}

TEST(FluxDemoDisk, ListsAndConvertsAsTheRawImageDoes) {
    const Bytes raw = ReadFile(kDemoImage);
    const std::vector<TrackFlux> flux =
        FluxOfTracks(TracksOfRawImage(raw, 2, 9), {.revolutions = 2, .jitterNs = 250, .drift = 0.04});
    TempFolder work;
    // The stream set gets a folder of its own because that folder is opened as a disk, while the
    // other one takes the SCP file and serves the MIDI comparison.
    TempFolder setFolder;
    const std::string firstStream = WriteSet(setFolder, flux);
    // The SCP file is named disk.img on purpose of the check: its form must be found from its
    // contents and not from its extension.
    const struct {
        const char* label;
        std::string path;
        const char* form;
    } cases[] = {
        {"SCP", work.Write("disk.img", WriteScp(flux)), "SCP, 2 revolutions"},
        {"stream set by folder", setFolder.Path(), "KryoFlux stream, 2 revolutions"},
        {"stream set by one file", firstStream, "KryoFlux stream, 2 revolutions"},
    };
    // The raw image gives the songs and bytes to compare with; the folder is opened too because
    // the MIDI comparison needs a file path for each song.
    auto openedRaw = OpenDisk(NativePlatform(), kDemoImage);
    ASSERT_TRUE(openedRaw) << ErrorText(openedRaw);
    auto openedFolder = OpenDisk(NativePlatform(), kDemoFolder);
    ASSERT_TRUE(openedFolder) << ErrorText(openedFolder);
    const std::vector<SongItem> songs = ListSongs(**openedRaw);
    ASSERT_GE(songs.size(), 4u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto opened = OpenDisk(NativePlatform(), c.path);
        ASSERT_TRUE(opened) << ErrorText(opened);
        DiskSource& form = **opened;
        EXPECT_EQ(form.Form(), c.form);
        EXPECT_EQ(WarningText(form), "");
        EXPECT_EQ(ListSongs(form), songs);
        for (const SongItem& song : songs) {
            const std::string name = SongFileName(song.second);
            const Bytes bytes = ReadSound(form, name);
            EXPECT_EQ(bytes, ReadSound(**openedRaw, name)) << name;
            ExpectSameMidi(bytes, (*openedFolder)->HostPath(name), work.Path());
        }
    }
}

TEST(FluxDemoDisk, ASongSectorSpoiltAlikeInEveryRevolutionNamesItsSongAndTheSector) {
    const Bytes raw = ReadFile(kDemoImage);
    const Bytes song = ReadFile(kDemoFolder + "/TNB00003.SNG");
    // The sector to be spoilt is looked up with index 1, so the song must reach past its first 512
    // bytes.
    ASSERT_GT(song.size(), 512u);
    const std::size_t index = SectorHolding(raw, song, 1);
    // Raw images run by cylinder, then head, then sector, with 18 sectors a cylinder. Index 31
    // gives cylinder 1, head 1 (31 / 9 is 3, which is odd) and sector 5, as sectors count from 1.
    const auto cylinder = static_cast<std::uint8_t>(index / 18);
    const auto head = static_cast<std::uint8_t>(index / 9 % 2);
    const auto number = static_cast<std::uint8_t>(index % 9 + 1);
    std::vector<FluxHarm> harms;
    // The same byte is lost in each of the three revolutions, so neither a single one nor a merge
    // of them can restore it.
    for (unsigned r = 0; r < 3; ++r) harms.push_back({r, cylinder, head, number, 40, 6, FluxHarmKind::Dropout});
    TempFolder work;
    auto opened =
        OpenDisk(NativePlatform(), work.Write("disk.scp", WriteScp(FluxOfTracks(TracksOfRawImage(raw, 2, 9),
                                                                                {.revolutions = 3, .harms = harms}))));
    ASSERT_TRUE(opened) << ErrorText(opened);
    auto songs = DiskConversion::Open(NativePlatform(), **opened);
    ASSERT_TRUE(songs) << ErrorText(songs);
    // The three numbers are single bytes, which fmt writes as numbers and not as characters.
    const std::string named =
        fmt::format("TNB00003.SNG: cylinder {} head {} sector {}: bad CRC", cylinder, head, number);
    // Each song must still convert to some MIDI, the damaged one included: damage is reported
    // beside the result and does not stop it.
    for (const SongSlot& slot : songs->Songs()) {
        NoProgress status;
        const ConversionResult result = songs->Convert(status, {}, slot.slotIndex, Destination::Memory());
        ASSERT_TRUE(result) << ErrorText(result);
        EXPECT_FALSE(result->midi.empty()) << slot.slotIndex;
        // Holds both ways: the damage text must name the sector for slot 3, the song in
        // TNB00003.SNG, and must not name it for any other slot.
        EXPECT_EQ(DescribeDamage(result->damage, result->damagedFile).find(named) != std::string::npos,
                  slot.slotIndex == 3)
            << slot.slotIndex << ": " << DescribeDamage(result->damage, result->damagedFile);
    }
}

} // namespace
} // namespace tembrix
