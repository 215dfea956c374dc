// What is plainly not a song is refused before anything is written, as a
// file given alone and as a song of a folder disk alike; what only looks odd
// converts as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string_view>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "conversion/song_conversion.h"
#include "conversion/song_kind.h"
#include "disk/disk_source.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/fat_image_builder.h"
#include "tests/support/folder_names.h"
#include "tests/support/temp_folder.h"
#include "tools/directory_writer.h"

namespace tembrix::test {
namespace {

namespace fs = std::filesystem;

Bytes Put(Bytes bytes, std::size_t offset, const Bytes& part) {
    std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

Bytes Song(SongSpec layout = {}) {
    layout.tracks[0] = {NoteRecord(0, 0, 60, 100, 48), EndRecord()};
    return BuildSongFile(layout);
}

// A song in every respect but its first bytes, which the converter never reads.
Bytes SongStartingWith(std::string_view prefix) {
    return Put(Song(), 0, Bytes(prefix.begin(), prefix.end()));
}

Bytes Fat12Image() {
    FatImageBuilder image;
    image.AddFile("MC500DIR.TNB", MakeDirectoryFile({{3, 1, "Waltz"}}), {2, 3, 4, 5});
    return image.Bytes();
}

// What the disk reader cannot open, so the command line takes it for a song.
Bytes CutToItsBootSector(Bytes image) {
    image.resize(512);
    return image;
}

// As mkfs.fat -F 32 writes one for a 512 MiB volume.
Bytes Fat32BootSector() {
    Bytes sector(512, 0);
    sector = Put(sector, 0, Hex("EB 58 90 'mkfs.fat'"));
    sector = Put(sector, 11, Hex("00 02"));                   // 512 bytes per sector
    sector = Put(sector, 13, Hex("08"));                      // 8 sectors per cluster
    sector = Put(sector, 14, Hex("20 00"));                   // 32 reserved sectors
    sector = Put(sector, 16, Hex("02"));                      // 2 FATs
    sector = Put(sector, 17, Hex("00 00  00 00  F8  00 00")); // no root entries, 16-bit total or 16-bit FAT size
    sector = Put(sector, 32, Hex("00 00 10 00"));             // 1,048,576 sectors
    sector = Put(sector, 36, Hex("FE 03 00 00"));             // 1,022 sectors per FAT
    sector = Put(sector, 44, Hex("02 00 00 00"));             // the root directory starts at cluster 2
    sector = Put(sector, 82, Hex("'FAT32   '"));
    return Put(sector, 510, Hex("55 AA"));
}

// One FAT16 partition from sector 63 to the end of a 512 MiB disk.
Bytes PartitionTable() {
    Bytes sector = Put(Bytes(4096, 0), 446, Hex("80 01 01 00  06 FE 3F 7F  3F 00 00 00  C1 FF 0F 00"));
    return Put(sector, 510, Hex("55 AA"));
}

// A song that carries the boot-sector mark at both ends of its header, with
// track outputs where a partition table's entries would be.
Bytes SongWithBootMarks() {
    SongSpec layout;
    layout.trackOutputs = {1, 2, 3, 4, 5, 6, 7, 8};
    return Put(Put(Song(layout), 0, Hex("55 AA")), 510, Hex("55 AA"));
}

Bytes Text(std::string_view text) {
    Bytes bytes;
    while (bytes.size() < 700) bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

Bytes RandomBytes() {
    std::mt19937 random(20);
    Bytes bytes(4096);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// A song whose event lists' lengths, at 3 bytes into each pointer, are `lengths` from the setup track on.
Bytes SongWithListLengths(std::initializer_list<std::uint16_t> lengths) {
    Bytes song = Song();
    std::size_t pointer = 48;
    for (const std::uint16_t length : lengths) {
        song = Put(song, pointer + 3, {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)});
        pointer += 16;
    }
    return song;
}

struct Case {
    std::string name;
    std::string file; // its name when given alone
    Bytes bytes;
    std::string alone;  // what is said after its path, given alone; empty: it converts
    std::string onDisk; // the same as slot 3 of a folder disk
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const std::string kDiskImageAlone = " is a disk image, not a song: convert it with --song SLOT or --all";
const std::string kDirectoryAlone = " is the disk's directory file, not a song: convert the disk with --all";

std::vector<Case> Cases() {
    const Bytes song = Song();
    return {
        {"MidiFile", "x.mid", SongStartingWith("MThd"), " is already a Standard MIDI File",
         " is already a Standard MIDI File"},
        {"Png", "x.png", SongStartingWith("\x89PNG\r\n\x1a\n"), " is a PNG picture, not a song",
         " is a PNG picture, not a song"},
        {"Gzip", "disk.img.gz", SongStartingWith("\x1f\x8b\x08"), " is a gzip-compressed file, not a song",
         " is a gzip-compressed file, not a song"},
        {"Zip", "songs.zip", SongStartingWith("PK\x03\x04"), " is a zip archive, not a song",
         " is a zip archive, not a song"},
        {"EmptyZip", "empty.zip", SongStartingWith("PK\x05\x06"), " is a zip archive, not a song",
         " is a zip archive, not a song"},
        {"Elf", "tembrix",
         SongStartingWith("\x7f"
                          "ELF"),
         " is an ELF program or library, not a song", " is an ELF program or library, not a song"},
        {"Pdf", "manual.pdf", SongStartingWith("%PDF-1.7"), " is a PDF document, not a song",
         " is a PDF document, not a song"},
        {"DirectoryFileLowerCase", "mc500dir.tnb", song, kDirectoryAlone, ""},
        {"DirectoryFileUpperCase", "MC500DIR.TNB", song, kDirectoryAlone, ""},
        {"DirectoryFileMixedCase", "Mc500Dir.Tnb", song, kDirectoryAlone, ""},
        {"Fat12Image", "disk.img", Fat12Image(), kDiskImageAlone, " is a disk image, not a song"},
        {"Fat12ImageThatDoesNotOpen", "cut.img", CutToItsBootSector(Fat12Image()), kDiskImageAlone,
         " is a disk image, not a song"},
        {"Fat32BootSector", "fat32.img", Fat32BootSector(), kDiskImageAlone, " is a disk image, not a song"},
        {"PartitionTable", "partitioned.img", PartitionTable(), kDiskImageAlone, " is a disk image, not a song"},
        {"Text", "README.sng", Text("# Notes\n\nThe tool reads\tsongs; see https://example.org/a?b=c.\r\n"),
         " is a text file, not a song", " is a text file, not a song"},
        {"Utf8Text", "notes.sng", Text("Caf\xC3\xA9 \xE2\x99\xAA \xF0\x9F\x8E\xB9 Gr\xC3\xBC\xC3\x9F\n"),
         " is a text file, not a song", " is a text file, not a song"},
        {"RandomBytes", "noise.sng", RandomBytes(), " is a file whose header no song could have, not a song",
         " is a file whose header no song could have, not a song"},
        {"MeasureListLengthBelowZero", "measures.sng", Put(Song(), 35, Hex("00 80")),
         " is a file whose header no song could have, not a song",
         " is a file whose header no song could have, not a song"},
        {"TwoListsEndingInsideARecord", "records.sng", SongWithListLengths({0, 13, 0, 0, 0, 0, 0, 0, 5}),
         " is a file whose header no song could have, not a song",
         " is a file whose header no song could have, not a song"},
        // Near misses: songs, however odd.
        {"OneListEndingInsideARecord", "record.sng", SongWithListLengths({0, 13}), "", ""},
        {"MeasureListEndingInsideAnEntry", "entry.sng", Put(Song(), 35, Hex("0A 00")), "", ""},
        {"LongestMeasureList", "longest.sng", Put(Song(), 35, Hex("FF 7F")), "", ""},
        {"TextUpToItsFields", "named.sng", SongStartingWith("Waltz in A minor, second take   "), "", ""},
        {"MThAlone", "mth.sng", SongStartingWith("MTh"), "", ""},
        {"BootMarks", "marks.sng", SongWithBootMarks(), "", ""},
        {"SectorSizeAtByte11", "sector.sng", Put(song, 11, Hex("00 02")), "", ""},
        {"HeaderOfZeros", "zeros.sng", Bytes(497, 0), "", ""},
        {"DirectoryFileNameAsASong", "mc500dir.sng", song, "", ""},
    };
}

// Converted into `out` when `said` is empty; else refused, saying `said`.
void ExpectConvertedOrRefused(const ConversionResult& result, const std::string& out, const std::string& said) {
    if (said.empty()) {
        ASSERT_TRUE(result) << Describe(result.error());
        EXPECT_TRUE(fs::exists(out));
        return;
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::NotASongFile);
    EXPECT_EQ(Describe(result.error()), said);
}

class SongKind : public EngineTest, public ::testing::WithParamInterface<Case> {
protected:
    TempFolder folder_;
    const std::string out_ = folder_.PathOf("out.mid");
    NoProgress status_;
};

TEST_P(SongKind, GivenAloneIsRefusedBeforeAnythingIsWrittenOrConverts) {
    const Case& c = GetParam();
    const std::string path = folder_.Write(c.file, c.bytes);
    const std::string said = c.alone.empty() ? "" : path + c.alone;
    ExpectConvertedOrRefused(ConvertSongFile(NativePlatform(), status_, {}, path, {out_}), out_, said);
    if (said.empty()) return;
    EXPECT_EQ(Names(folder_.Path()), (std::set<std::string>{c.file})) << "no MIDI file, no temporary file";
    ExpectConvertedOrRefused(ConvertSongFile(NativePlatform(), status_, {}, path, Destination::Memory()), out_, said);
}

TEST_P(SongKind, OnAFolderDiskIsRefusedAlikeOrConverts) {
    const Case& c = GetParam();
    fs::create_directory(folder_.PathOf("disk"));
    folder_.Write("disk/MC500DIR.TNB", MakeDirectoryFile({{3, 1, "Waltz"}}));
    folder_.Write("disk/TNB00003.SNG", c.bytes);
    Expected<std::unique_ptr<DiskSource>> source = OpenDisk(NativePlatform(), folder_.PathOf("disk"));
    ASSERT_TRUE(source) << Describe(source.error());
    const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), **source);
    ASSERT_TRUE(songs) << Describe(songs.error());

    const ConversionResult result = songs->Convert(status_, {}, 3, {out_});
    ExpectConvertedOrRefused(result, out_, c.onDisk.empty() ? "" : songs->SongName(3) + c.onDisk);
    if (c.onDisk.empty() || result) return;
    EXPECT_EQ(result.error().context, folder_.PathOf("disk"));
    EXPECT_EQ(Names(folder_.Path()), (std::set<std::string>{"disk"})) << "no MIDI file, no temporary file";
}

INSTANTIATE_TEST_SUITE_P(Files, SongKind, ::testing::ValuesIn(Cases()), CaseName());

// A song file of a folder that is the folder's directory file under another
// name: a link, soft or hard, however the song reached the converter.
TEST(SongKindOfALink, TheDisksOwnDirectoryFileIsNoSong) {
    NoProgress status;
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        TempFolder folder;
        const std::string disk = folder.PathOf("disk");
        fs::create_directory(disk);
        const std::string directory = folder.Write("disk/MC500DIR.TNB", MakeDirectoryFile({{3, 1, "Waltz"}}));
        const std::string song = disk + "/TNB00003.SNG";
        if (hard)
            fs::create_hard_link(directory, song);
        else
            fs::create_symlink("MC500DIR.TNB", song);
        const std::string out = folder.PathOf("out.mid");

        Expected<std::unique_ptr<DiskSource>> source = OpenDisk(NativePlatform(), disk);
        ASSERT_TRUE(source) << Describe(source.error());
        const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), **source);
        ASSERT_TRUE(songs) << Describe(songs.error());
        const ConversionResult onDisk = songs->Convert(status, {}, 3, {out});
        ASSERT_FALSE(onDisk);
        EXPECT_EQ(Describe(onDisk.error()), songs->SongName(3) + " is the disk's directory file, not a song");

        const ConversionResult alone = ConvertSongFile(NativePlatform(), status, {}, song, {out});
        ASSERT_FALSE(alone);
        EXPECT_EQ(Describe(alone.error()), song + kDirectoryAlone);
        EXPECT_FALSE(fs::exists(out));
    }
}

} // namespace
} // namespace tembrix::test
