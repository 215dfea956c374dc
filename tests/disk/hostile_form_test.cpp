// Image forms made to hurt: one row each side of every length, count and
// offset check of the HFE, IMD, TD0 and compressed readers. Each row is a
// sound fixture with one field moved, and the one line it must come to:
// refused with a reason, or opened with its form, size and damage.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "conversion/describe.h"
#include "disk/compressed_image.h"
#include "disk/image_form.h"
#include "disk/imd_image.h"
#include "disk/sector_image.h"
#include "tests/disk/case_label.h"
#include "tests/disk/zero_padded_image.h"
#include "tests/support/archive_writer.h"
#include "tests/support/boot_sector_fields.h"
#include "tests/support/hfe_writer.h"
#include "tests/support/imd_writer.h"
#include "tests/support/td0_writer.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two cylinders, two heads, nine sectors each, every sector unlike the
// others; its boot sector claims `totalSectors`.
Bytes SmallRaw(std::uint16_t totalSectors = 36) {
    Bytes raw(36 * 512);
    // The first term repeats every 256 bytes, so the second tells sectors apart: it adds 7 for
    // each, up to 245 for the last, which stays below 256 and so never repeats.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>((i * 131 + i / 512 * 7) & 0xFF);
    // The boot fields go in after the pattern, which would otherwise overwrite them. Only these
    // two are set; the rest of the boot sector stays pattern.
    SetBootField(raw, bpb::kBytesPerSector, 512);
    SetBootField(raw, bpb::kTotalSectors16, totalSectors);
    return raw;
}

std::vector<FixtureTrack> SmallTracks(std::uint16_t totalSectors = 36) {
    return TracksOfRawImage(SmallRaw(totalSectors), 2, 9);
}

// One track holding one sector of `sizeCode`, each byte its sector number.
std::vector<FixtureTrack> OneSector(std::uint8_t sizeCode) {
    // The data stops growing at code 6, 128 << 6 = 8192 bytes, so a sector of code 7 declares a
    // larger size than the data it carries.
    return {{0, 0, {{1, sizeCode, Bytes(std::size_t{128} << std::min<int>(sizeCode, 6), 1)}}}};
}

// Overwrites in place and never lengthens, so `with` must fit between `at` and the end. An empty
// `with` changes nothing.
Bytes Patched(Bytes bytes, std::size_t at, std::vector<std::uint8_t> with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The line a file comes to: its error's detail, or its form, size and damage.
std::string Outcome(std::unique_ptr<ImageReader> file) {
    // Refusals and successes both become one string, so a row can expect either. Damage is asked
    // for over the whole image, and each run of damaged sectors is added after a semicolon.
    auto opened = OpenImageForm(std::move(file));
    if (!opened) return "refused: " + opened.error().detail;
    ImageReader& image = **opened;
    std::string line = fmt::format("{}, {} bytes", image.Form(), image.Size());
    for (const std::string& damage : DescribeSectorRuns(image.DamagedSectors(0, image.Size()))) line += "; " + damage;
    return line;
}

std::string Outcome(const Bytes& bytes) {
    return Outcome(std::make_unique<MemoryImageReader>(bytes));
}

// `make` is a plain function pointer, so the lambdas in the tables cannot capture, and a fixture
// is built only when its test runs.
struct FormRow {
    const char* label;
    Bytes (*make)();
    const char* outcome;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the row's
// raw bytes.
void PrintTo(const FormRow& row, std::ostream* out) {
    *out << row.label;
}

// One test body serves all the tables below. Each table is instantiated under its own prefix,
// which GoogleTest needs to keep the test names distinct.
class HostileFormTest : public ::testing::TestWithParam<FormRow> {};

TEST_P(HostileFormTest, ComesToItsOneLine) {
    EXPECT_EQ(Outcome(GetParam().make()), GetParam().outcome);
}

Bytes Hfe() {
    return WriteHfe(SmallTracks());
}
// Track 0 takes blocks 2 to 50, track 1 from block 51 (byte 26112).
constexpr std::size_t kHfeSecondTrack = 26112;

// The patched header bytes are 8 for the revision, 9 for the track count, 10 for the sides, and 18
// and 19 for the block of the track list, low byte first. Dropping one of the two tracks or one of
// the two sides leaves 18 of the 36 sectors, 9216 bytes. Cutting off the second track leaves its
// sectors missing while the boot sector claims 36 or fewer; a claim of 37 is not believed, and
// only the first cylinder's 9216 bytes remain. A claim of 20 shortens the image to 20 * 512 =
// 10240.
const FormRow kHfeRows[] = {
    {"sound", Hfe, "HFE v1, 18432 bytes"},
    {"header of 511 bytes", [] { return Cut(Hfe(), 511); }, "refused: it is 511 bytes, too short for an HFE header"},
    {"header alone", [] { return Cut(Hfe(), 512); },
     "refused: its HFE track list (8 bytes at byte 512) runs past its end at byte 512"},
    {"track list one byte short", [] { return Cut(Hfe(), 519); },
     "refused: its HFE track list (8 bytes at byte 512) runs past its end at byte 519"},
    {"track list to the end", [] { return Cut(Hfe(), 520); }, "refused: its HFE v1 tracks hold no sector"},
    {"revision 1", [] { return Patched(Hfe(), 8, {1}); }, "HFE v1, 18432 bytes"},
    {"revision 2", [] { return Patched(Hfe(), 8, {2}); }, "refused: it is HFE revision 2, not 0 or 1"},
    {"no tracks", [] { return Patched(Hfe(), 9, {0}); }, "refused: its HFE header gives 0 tracks"},
    {"one track", [] { return Patched(Hfe(), 9, {1}); }, "HFE v1, 9216 bytes"},
    {"no sides", [] { return Patched(Hfe(), 10, {0}); }, "refused: its HFE header gives 0 sides, not 1 or 2"},
    {"one side", [] { return Patched(Hfe(), 10, {1}); }, "HFE v1, 9216 bytes"},
    {"three sides", [] { return Patched(Hfe(), 10, {3}); }, "refused: its HFE header gives 3 sides, not 1 or 2"},
    {"track list at block 0",
     [] {
         // Block 0 is the header itself, so this is refused before any track is looked for.
         return Patched(Hfe(), 18, {0, 0});
     },
     "refused: its HFE track list would lie over its header"},
    {"track list at block 2",
     [] {
         // Block 2 is byte 1024, where track 0 starts. The list clears the header, but its entries
         // are now track data and lead to no sector.
         return Patched(Hfe(), 18, {2, 0});
     },
     "refused: its HFE v1 tracks hold no sector"},
    {"second track at the end of the file", [] { return Cut(Hfe(), kHfeSecondTrack); },
     "HFE v1, 18432 bytes; cylinder 1 head 0 sectors 1 to 9: missing; cylinder 1 head 1 sectors 1 to 9: missing"},
    // The fifth sector's data field is cut: read round the track, as any, it fails its CRC.
    {"second track cut inside its fifth sector", [] { return Cut(Hfe(), kHfeSecondTrack + 24 * 512); },
     "HFE v1, 18432 bytes; cylinder 1 head 0 sector 5: bad CRC; cylinder 1 head 0 sectors 6 to 9: missing; "
     "cylinder 1 head 1 sector 5: bad CRC; cylinder 1 head 1 sectors 6 to 9: missing"},
    // Past what the file declares, a boot sector is not believed.
    {"boot sector claims the declared cylinders", [] { return Cut(WriteHfe(SmallTracks(36)), kHfeSecondTrack); },
     "HFE v1, 18432 bytes; cylinder 1 head 0 sectors 1 to 9: missing; cylinder 1 head 1 sectors 1 to 9: missing"},
    {"boot sector claims a sector more", [] { return Cut(WriteHfe(SmallTracks(37)), kHfeSecondTrack); },
     "HFE v1, 9216 bytes"},
    {"boot sector claims less", [] { return WriteHfe(SmallTracks(20)); }, "HFE v1, 10240 bytes"},
    {"data field 80 bytes after its ID", [] { return WriteHfe(SmallTracks(), {}, {.cells = 120'000, .gap2 = 68}); },
     "HFE v1, 18432 bytes"},
    {"data field 81 bytes after its ID", [] { return WriteHfe(SmallTracks(), {}, {.cells = 120'000, .gap2 = 69}); },
     "refused: its HFE v1 tracks hold no sector"},
    {"size code 6", [] { return WriteHfe(OneSector(6), {}, {.cells = 140'000}); }, "HFE v1, 8192 bytes"},
    {"size code 7", [] { return WriteHfe(OneSector(7), {}, {.cells = 140'000}); },
     "refused: its HFE v1 tracks hold no sector"},
    {"v3 skip-bits opcode in the gap before the first sector",
     [] { return Patched(WriteHfe(SmallTracks(), {.v3 = true}), 1024 + 100, {0xCF}); }, "HFE v3, 18432 bytes"},
};

INSTANTIATE_TEST_SUITE_P(Hfe, HostileFormTest, ::testing::ValuesIn(kHfeRows), CaseLabel<FormRow>);

// "IMD 1.18\r\n", 0x1A, then the first track's header at byte 11: mode,
// cylinder, head, count, size code; its numbering map at 16; its first
// record at 25.
Bytes Imd(const std::vector<FixtureTrack>& tracks) {
    // The comment is fixed at 10 bytes because the offsets patched in the rows count from it;
    // another length would move every one of them.
    return WriteImd(tracks, {.comment = "IMD 1.18\r\n"});
}
Bytes Imd() {
    return Imd(SmallTracks());
}

// Two tracks of two sectors of one repeated byte, so each is a two-byte fill
// record: the first at byte 18.
Bytes FilledImd(SectorHarm first = SectorHarm::None) {
    // With two sectors to a track the numbering map is bytes 16 and 17, which puts the first
    // record at 18 and the second at 20. Four sectors of 512 bytes make the 2048 that the rows
    // expect.
    std::vector<FixtureTrack> tracks;
    for (std::uint8_t cylinder = 0; cylinder < 2; ++cylinder)
        tracks.push_back({cylinder, 0, {{1, 2, Bytes(512, 1)}, {2, 2, Bytes(512, 2)}}});
    // The harm is set before writing, so the writer itself chooses the record type. Removed comes
    // out as the type 0 record, which carries no data.
    tracks[0].sectors[0].harm = first;
    return Imd(tracks);
}

// Byte 10 is the comment's end mark, so a cut to 10 loses it and a cut to 11 keeps it with nothing
// after. Bytes 11 to 15 are the track header, with the head at 13 and the size code at 15. Types 8
// and 9 are patched into a fill record so that the byte after the type still serves as its data.
// The head 1 row moves the first track onto the other side, which leaves head 0 without sectors.
const FormRow kImdRows[] = {
    {"sound", [] { return Imd(); }, "IMD, 18432 bytes"},
    {"no comment end", [] { return Cut(Imd(), 10); }, "refused: its IMD comment has no end (byte 0x1A)"},
    {"comment end last", [] { return Cut(Imd(), 11); }, "refused: its IMD tracks hold no sector"},
    {"track header of 4 bytes", [] { return Cut(Imd(), 15); }, "refused: its IMD tracks hold no sector"},
    {"mode 5", [] { return Patched(Imd(), 11, {5}); }, "IMD, 18432 bytes"},
    {"mode 6", [] { return Patched(Imd(), 11, {6}); }, "refused: the IMD track at byte 11 has mode 6, not 0 to 5"},
    {"head 1", [] { return Patched(Imd(), 13, {1}); }, "IMD, 18432 bytes; cylinder 0 head 0 sectors 1 to 9: missing"},
    {"head 2", [] { return Patched(Imd(), 13, {2}); }, "refused: the IMD track at byte 11 is on head 2"},
    {"size code 6", [] { return Imd(OneSector(6)); }, "IMD, 8192 bytes"},
    {"size code 7", [] { return Patched(Imd(OneSector(6)), 15, {7}); },
     "refused: the IMD track at byte 11 has size code 7, not 0 to 6"},
    {"record type 8", [] { return Patched(FilledImd(), 18, {8}); },
     "IMD, 2048 bytes; cylinder 0 head 0 sector 1: data error"},
    {"record type 9", [] { return Patched(FilledImd(), 18, {9}); },
     "refused: the IMD sector record at byte 18 has type 9, not 0 to 8"},
    {"record type 0", [] { return FilledImd(SectorHarm::Removed); },
     "IMD, 2048 bytes; cylinder 0 head 0 sector 1: missing"},
    {"cut one byte short", [] { return Cut(Imd(), Imd().size() - 1); },
     "IMD, 18432 bytes; cylinder 1 head 1 sector 9: missing"},
    {"fill record without its byte", [] { return Cut(FilledImd(), FilledImd().size() - 1); },
     "IMD, 2048 bytes; cylinder 1 head 0 sector 2: missing"},
};

INSTANTIATE_TEST_SUITE_P(Imd, HostileFormTest, ::testing::ValuesIn(kImdRows), CaseLabel<FormRow>);

// The header's CRC set right after a field of it was moved.
Bytes WithHeaderCrc(Bytes td0) {
    // The CRC covers the first 10 bytes and is stored after them, low byte first. It must be
    // worked out after the field is patched: a header that fails its CRC is not taken for Teledisk
    // at all, but opened as a raw image, and the version rows would then never reach the version
    // check.
    const std::uint16_t crc = TelediskCrc(Bytes(td0.begin(), td0.begin() + 10));
    return Patched(std::move(td0), 10, {static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8)});
}

// The first track's header at byte 12 (count, cylinder, head, CRC), its first
// sector's at 16 (cylinder, head, number, size code, flags, CRC), and that
// sector's data block at 22: length, method, bytes.
Bytes Td0() {
    return WriteTd0(SmallTracks());
}

// Moves the first track's head and mends the track header's check byte, the low byte of the CRC
// over bytes 12 to 14. Without the mending each head row would be refused for its CRC before the
// head was looked at.
Bytes Td0Track0Head(std::uint8_t head) {
    Bytes td0 = Patched(Td0(), 14, {head});
    return Patched(td0, 15, {static_cast<std::uint8_t>(TelediskCrc({td0[12], td0[13], td0[14]}) & 0xFF)});
}

// One track of one sector whose data block is `block` (method and bytes).
Bytes Td0WithBlock(std::uint8_t sizeCode, Bytes block) {
    // The writer is given a track without sectors, and the sector is added by hand so that its
    // block can be malformed in ways the writer would not produce. The end mark comes off first
    // and goes back on last.
    Bytes td0 = WriteTd0({{0, 0, {}}});
    td0.pop_back(); // the end mark
    // The count changes from 0 to 1, so the track header's check byte has to be worked out again
    // over count 1, cylinder 0 and head 0.
    td0[12] = 1;
    td0[15] = static_cast<std::uint8_t>(TelediskCrc({1, 0, 0}) & 0xFF);
    // Cylinder 0, head 0, sector 1, then size code, flags and a stored CRC of 0. A block that
    // expands to all zeros agrees with that CRC; the counting bytes from Literals do not, and so
    // come out as a bad CRC.
    td0.insert(td0.end(), {0, 0, 1, sizeCode, 0, 0});
    // The length counts the method byte too: a raw sector of 128 bytes has a block of 129. An
    // empty block is written as length 0 with no method.
    td0.push_back(static_cast<std::uint8_t>(block.size() & 0xFF));
    td0.push_back(static_cast<std::uint8_t>(block.size() >> 8));
    td0.insert(td0.end(), block.begin(), block.end());
    td0.push_back(0xFF);
    return td0;
}

// A sector of 128 bytes, 0 to 127, in run-length blocks of literals of `first` and the rest.
Bytes Literals(std::uint8_t first, std::uint8_t rest) {
    // Method 2, then two entries, each a 0 for literals, a count and that many bytes.
    // Literals(100, 28) expands to exactly 128 bytes, 0 to 127; a `rest` of 27 or 29 misses the
    // sector size by one.
    Bytes block = {2, 0, first};
    for (unsigned i = 0; i < first; ++i) block.push_back(static_cast<std::uint8_t>(i));
    block.insert(block.end(), {0, rest});
    for (unsigned i = 0; i < rest; ++i) block.push_back(static_cast<std::uint8_t>(first + i));
    return block;
}

// Outcomes of a one-sector image of 128 bytes whose stored CRC is 0.
constexpr const char* kBadCrcSector = "TD0, 128 bytes; cylinder 0 head 0 sector 1: bad CRC";
// Blocks that come out short, blocks that come out long and an unknown method all end in this one
// line.
constexpr const char* kShortBlock =
    "refused: the Teledisk sector at byte 16 holds a data block that does not come to its 128 bytes";

// Bytes 19 and 20 are the first sector's size code and flags. The rows cut to 22 bytes end right
// after the sector header, so no data block follows it: with flag 0x20 the sector is not held,
// while with 0x10 it still counts for its 512 bytes. The last row drops two bytes because the
// final one is the end mark; removing that alone would take nothing from the last sector.
const FormRow kTd0Rows[] = {
    {"sound", Td0, "TD0, 18432 bytes"},
    {"header CRC off", [] { return Patched(Td0(), 10, {static_cast<std::uint8_t>(Td0()[10] ^ 1)}); },
     "raw image, 18785 bytes"},
    {"advanced, version 20",
     [] { return WithHeaderCrc(Patched(WriteTd0(SmallTracks(), {.advanced = true}), 4, {20})); },
     "TD0 (advanced compression), 18432 bytes"},
    {"advanced, version 19",
     [] { return WithHeaderCrc(Patched(WriteTd0(SmallTracks(), {.advanced = true}), 4, {19})); },
     "refused: it is packed the way Teledisk 1.9 packed, which is not read"},
    {"track header CRC off", [] { return Patched(Td0(), 15, {static_cast<std::uint8_t>(Td0()[15] ^ 1)}); },
     "refused: the Teledisk track header at byte 12 fails its CRC"},
    {"head 1", [] { return Td0Track0Head(1); }, "TD0, 18432 bytes; cylinder 0 head 0 sectors 1 to 9: missing"},
    {"head 2", [] { return Td0Track0Head(2); }, "refused: the Teledisk track at byte 12 is on head 2"},
    {"FM head 0", [] { return Td0Track0Head(0x80); }, "TD0, 18432 bytes"},
    {"size code 6", [] { return WriteTd0(OneSector(6)); }, "TD0, 8192 bytes"},
    {"size code 7", [] { return Patched(WriteTd0(OneSector(6)), 19, {7}); },
     "refused: the Teledisk sector at byte 16 has size code 7, not 0 to 6"},
    {"raw block of its size", [] { return Td0WithBlock(0, Bytes(129, 0)); }, "TD0, 128 bytes"},
    {"raw block a byte short", [] { return Td0WithBlock(0, Bytes(128, 0)); }, kShortBlock},
    {"raw block a byte long", [] { return Td0WithBlock(0, Bytes(130, 0)); }, kShortBlock},
    {"pairs of its size",
     [] {
         // Method 1 is a count, low byte first, and a pair of bytes to repeat: 64 pairs make 128
         // bytes.
         return Td0WithBlock(0, {1, 64, 0, 0, 0});
     },
     "TD0, 128 bytes"},
    {"a pair short",
     [] {
         // 63 pairs come to 126 bytes, two under the sector size.
         return Td0WithBlock(0, {1, 63, 0, 0, 0});
     },
     kShortBlock},
    {"a pair long",
     [] {
         // 65 pairs come to 130 bytes, two over.
         return Td0WithBlock(0, {1, 65, 0, 0, 0});
     },
     kShortBlock},
    {"run-length blocks of its size", [] { return Td0WithBlock(0, Literals(100, 28)); }, kBadCrcSector},
    {"run-length blocks a byte long", [] { return Td0WithBlock(0, Literals(100, 29)); }, kShortBlock},
    {"run-length blocks a byte short", [] { return Td0WithBlock(0, Literals(100, 27)); }, kShortBlock},
    {"repeated fragment of four bytes",
     [] {
         // In method 2 a nonzero first byte is half the length of a repeated fragment: 2 gives
         // four bytes, and 32 repeats of them make 128.
         return Td0WithBlock(0, {2, 2, 32, 0, 0, 0, 0});
     },
     "TD0, 128 bytes"},
    {"method 3",
     [] {
         return Td0WithBlock(0, {3, 0});
     },
     kShortBlock},
    {"empty data block", [] { return Td0WithBlock(0, {}); }, "refused: its TD0 tracks hold no sector"},
    {"ID without data", [] { return Patched(Cut(WriteTd0(OneSector(2)), 22), 20, {0x20}); },
     "refused: its TD0 tracks hold no sector"},
    {"skipped as unallocated", [] { return Patched(Cut(WriteTd0(OneSector(2)), 22), 20, {0x10}); }, "TD0, 512 bytes"},
    // Flags the reader has no use for leave the sector as it is.
    {"duplicated in its track", [] { return Patched(WriteTd0(OneSector(2)), 20, {0x01}); }, "TD0, 512 bytes"},
    {"data without ID", [] { return Patched(WriteTd0(OneSector(2)), 20, {0x40}); },
     "refused: its TD0 tracks hold no sector"},
    {"cut one byte short", [] { return Cut(Td0(), Td0().size() - 2); },
     "TD0, 18432 bytes; cylinder 1 head 1 sector 9: missing"},
};

INSTANTIATE_TEST_SUITE_P(Td0, HostileFormTest, ::testing::ValuesIn(kTd0Rows), CaseLabel<FormRow>);

// A Teledisk file with a comment of `length` claimed over the 4 bytes it has.
Bytes Td0Comment(std::uint16_t length) {
    // The file has no tracks, so only the end mark follows the four comment bytes. The claimed
    // length is patched in at bytes 14 and 15, low byte first.
    Bytes td0 = WriteTd0({}, {.comment = "demo"});
    return Patched(td0, 14, {static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)});
}

// A length of 5 takes in the end mark and still fits the file, so it gets as far as finding no
// sector. A length of 6 is the first to reach past the end, and gets a refusal of its own.
const FormRow kCommentRows[] = {
    {"comment to the end mark", [] { return Td0Comment(4); }, "refused: its TD0 tracks hold no sector"},
    {"comment over the end mark", [] { return Td0Comment(5); }, "refused: its TD0 tracks hold no sector"},
    {"comment past the end", [] { return Td0Comment(6); }, "refused: its Teledisk comment runs past its end"},
};

INSTANTIATE_TEST_SUITE_P(Td0Comment, HostileFormTest, ::testing::ValuesIn(kCommentRows), CaseLabel<FormRow>);

// Exactly the largest size that may be inflated, so the first row sits on the limit and the second
// one byte over it.
const Bytes kEightMiB(kMaxInflatedBytes, 0);

const FormRow kCompressedRows[] = {
    {"gzip of 8 MiB", [] { return Gzipped(kEightMiB); }, "raw image, gzip-compressed, 8388608 bytes"},
    {"gzip of a byte more", [] { return Gzipped(Patched(Bytes(kMaxInflatedBytes + 1, 0), 0, {})); },
     "refused: it inflates to more than 8 MiB, more than the image of a floppy"},
    {"zip of one file",
     [] {
         return Zipped({{"disk.img", Bytes(1000, 7)}});
     },
     "raw image, zip-compressed, 1000 bytes"},
    {"zip of two files",
     [] {
         return Zipped({{"a.img", Bytes(10, 7)}, {"b.img", Bytes(10, 7)}});
     },
     "refused: the zip archive holds more than one file; it should hold one disk image"},
    {"zip of a file beside a Mac's",
     [] {
         // The `__MACOSX/` entry comes first in the archive and is still passed over: the result
         // is the 10 bytes of `a.img`, and the archive counts as holding one file.
         return Zipped({{"__MACOSX/._a.img", Bytes(10)}, {"a.img", Bytes(10, 7)}});
     },
     "raw image, zip-compressed, 10 bytes"},
    {"empty zip", [] { return Zipped({}); }, "refused: the zip archive holds no file"},
    // One rule for every container inside another.
    {"gzip of a gzip", [] { return Gzipped(Gzipped(Bytes(10, 7))); },
     "refused: it is compressed twice; it should hold a disk image"},
    {"zip of a zip",
     [] {
         return Zipped({{"inner.zip", Zipped({{"a.img", Bytes(10, 7)}})}});
     },
     "refused: it is compressed twice; it should hold a disk image"},
    {"gzip of a zip",
     [] {
         return Gzipped(Zipped({{"a.img", Bytes(10, 7)}}));
     },
     "refused: it is compressed twice; it should hold a disk image"},
    {"gzip of an HFE", [] { return Gzipped(Hfe()); }, "HFE v1, gzip-compressed, 18432 bytes"},
};

INSTANTIATE_TEST_SUITE_P(Compressed, HostileFormTest, ::testing::ValuesIn(kCompressedRows), CaseLabel<FormRow>);

TEST(HostileForm, CutCompressedDataIsRefused) {
    // Only the start of the message is compared, which leaves the wording of the reason open. Half
    // a zip has also lost its central directory, which the format keeps at the end.
    const Bytes packed = Gzipped(SmallRaw());
    EXPECT_TRUE(Outcome(Cut(packed, packed.size() / 2)).starts_with("refused: its gzip data cannot be "))
        << Outcome(Cut(packed, packed.size() / 2));
    const Bytes zip = Zipped({{"disk.img", SmallRaw()}});
    EXPECT_TRUE(Outcome(Cut(zip, zip.size() / 2)).starts_with("refused: its zip data cannot be "))
        << Outcome(Cut(zip, zip.size() / 2));
}

TEST(HostileForm, WholeFilesAreReadUpTo16MiB) {
    // Zeros follow the signature, so there is no 0x1A anywhere. At the limit the file passes the
    // size check and fails on its comment; one byte more and the size is what refuses it.
    const Bytes start(kImdSignature.begin(), kImdSignature.end());
    EXPECT_EQ(Outcome(std::make_unique<ZeroPaddedImage>(start, kMaxTrackFileBytes)),
              "refused: its IMD comment has no end (byte 0x1A)");
    EXPECT_EQ(Outcome(std::make_unique<ZeroPaddedImage>(start, kMaxTrackFileBytes + 1)),
              "refused: it is 16777217 bytes, more than an image of a floppy in its form");
}

TEST(HostileForm, SectorsAreHeldUpTo8MiB) {
    SectorCollector collector;
    // Gives each index a place of its own, 32 sectors to a head and 64 to a cylinder. Sector 1023
    // is cylinder 15, head 1, number 32, and 1024 is cylinder 16, head 0, number 1. Size code 6
    // matches the 8192 bytes of data.
    const auto sector = [](unsigned i) {
        return FoundSector{static_cast<std::uint8_t>(i / 64),
                           static_cast<std::uint8_t>(i / 32 % 2),
                           static_cast<std::uint8_t>(i % 32 + 1),
                           6,
                           SectorFault::None,
                           Bytes(8192)};
    };
    // Fills the collector exactly to its limit. The two checks after it depend on that: the
    // repeated sector is accepted though no room is left, and a new one is turned down.
    for (unsigned i = 0; i < kMaxSectorBytes / 8192; ++i) ASSERT_TRUE(collector.Add(sector(i))) << i;
    EXPECT_TRUE(collector.Add(sector(0))) << "a second copy of a sound sector is dropped, not held";
    EXPECT_FALSE(collector.Add(sector(kMaxSectorBytes / 8192)));
}

TEST(HostileForm, ReadsStopAtTheImageEnd) {
    auto image = OpenImageForm(std::make_unique<MemoryImageReader>(Hfe()));
    ASSERT_TRUE(image);
    Bytes last(512);
    // The last 512 bytes can be read, but a read starting one byte later would end one past the
    // image and must fail, not come back short. Asking for damage from the end on, or over no
    // bytes, gives an empty list.
    EXPECT_TRUE((*image)->ReadAt((*image)->Size() - 512, last));
    EXPECT_FALSE((*image)->ReadAt((*image)->Size() - 511, last));
    EXPECT_EQ(DescribeSectorRuns((*image)->DamagedSectors((*image)->Size(), 512)), std::vector<std::string>{});
    EXPECT_EQ(DescribeSectorRuns((*image)->DamagedSectors(0, 0)), std::vector<std::string>{});
}

} // namespace
} // namespace tembrix
