// Writes the fuzzers' starting inputs: small sound songs, directory files and
// disk images made with our own fixture writers. Usage: make-fuzz-seeds DIR
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "disk/bounded_inflate.h"
#include "disk/scp_image.h"
#include "disk/song_list.h"
#include "engine/song_layout.h"
#include "tests/fuzz/fault_map.h"
#include "tests/support/archive_writer.h"
#include "tests/support/fat_image_builder.h"
#include "tests/support/flux_writer.h"
#include "tests/support/hfe_writer.h"
#include "tests/support/imd_writer.h"
#include "tests/support/partition_table_writer.h"
#include "tests/support/td0_writer.h"
#include "tools/demo_song.h"
#include "tools/directory_writer.h"
#include "tools/song_writer.h"

namespace tembrix {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The folder must already exist. A failed open leaves the stream failed as well, so the one test
// after the write covers both, and main turns the exception into exit code 1.
void Save(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Every kind of record the converters know, on every track.
SongSpec EveryRecordKind() {
    SongSpec song;
    song.measures = {{0xF4, 0, 4}, {0xF1, 0, 7}, {0xF2, 0, 6}, {0xF8, 0, 2}, {0xFF, 0, 4}, {0xF4, 0, 0}};
    song.setup = {TempoChangeRecord(96, 512), ExtensionRecord(300), TempoChangeRecord(0, 128), EndRecord()};
    // Track 0 gets channel 0 and output 0x90, track 6 channel 12 and output 0xF0; on track 7 the
    // sum is 0x100, which the cast wraps to 0x00.
    for (int t = 0; t < 8; ++t) {
        const auto channel = static_cast<std::uint8_t>(t * 2);
        song.trackOutputs[t] = static_cast<std::uint8_t>(0x90 + t * 0x10);
        song.tracks[t] = {ProgramChangeRecord(0, channel, 5),
                          ControlChangeRecord(1, channel, 7, 100),
                          NoteRecord(0, channel, 60, 100, 400),
                          NoteRecord(10, channel, 64, 90, 5),
                          SongRecord{0xA0, 2, 60, 30, 0},
                          SongRecord{0xD0, 2, 40, 0, 0},
                          SongRecord{0xE0, 2, 0, 64, 0},
                          SongRecord{0x80, 2, 60, 0, 0},
                          ExtensionRecord(0xFFFF),
                          NoteRecord(0, channel, 67, 80, 0xFFFF),
                          EndRecord(3)};
    }
    return song;
}

// Lists that lie: lengths past the file, no end records, shared bytes.
SongSpec LyingLists() {
    // Starting from the sound song means that only the fields changed below are wrong, and the
    // rest still parses as usual.
    SongSpec song = EveryRecordKind();
    // Track 0 loses its end record and also claims 0xFFFF as its length, so neither of them tells
    // where the list really stops.
    song.tracks[0].pop_back();
    song.trackPlacements[0].length = 0xFFFF;
    song.trackPlacements[1].offset = kFirstListOffset; // over the measure list
    song.measurePlacement.length = 0x8001;
    song.setupPlacement.length = 7;
    return song;
}

// Long notes, then short ones due before all of them: more than the
// note-offs' table moves up, so that it turns into a heap.
SongSpec NotesDueOutOfOrder() {
    SongSpec song = EveryRecordKind();
    std::vector<SongRecord>& track = song.tracks[0];
    track.clear();
    for (int i = 0; i < 40; ++i) track.push_back(NoteRecord(0, 0, static_cast<std::uint8_t>(20 + i), 100, 60'000));
    for (int i = 0; i < 40; ++i) track.push_back(NoteRecord(1, 1, static_cast<std::uint8_t>(20 + i), 100, 1));
    track.push_back(EndRecord());
    return song;
}

// Damage a short run seldom meets whole: data bytes of 0x80 and more, a
// measure list past the file's end, a track whose notes outlast its records
// with no end record, and the header alone, cut in two.
SongSpec DamagedRecords() {
    SongSpec song = EveryRecordKind();
    song.tracks[2].insert(song.tracks[2].begin(),
                          {NoteRecord(0, 2, 0x90, 100, 10), ControlChangeRecord(0, 2, 7, 0xC0)});
    song.tracks[3].pop_back(); // its end record
    song.measurePlacement.length = 0x7FF0;
    return song;
}

void WriteSongs(const fs::path& dir) {
    Save(dir / "damaged_records.sng", BuildSongFile(DamagedRecords()));
    const Bytes demo = BuildSongFile(DemoSong());
    Save(dir / "header_and_a_half.sng", Bytes(demo.begin(), demo.begin() + kSongHeaderSize * 3 / 2));
    Save(dir / "notes_out_of_order.sng", BuildSongFile(NotesDueOutOfOrder()));
    Save(dir / "demo.sng", BuildSongFile(DemoSong()));
    Save(dir / "every_record.sng", BuildSongFile(EveryRecordKind()));
    Save(dir / "lying_lists.sng", BuildSongFile(LyingLists()));
    Save(dir / "empty.sng", BuildSongFile(SongSpec{}));
}

// The slot numbers ascend with gaps, so a list that counted entries instead of keeping slot
// numbers would come out wrong. No image built here has a song file for slot 119, which leaves a
// listed song that cannot be read.
const std::vector<SlotRecord> kSlots = {{.slotIndex = 0, .name = "Demo"},
                                        {.slotIndex = 2, .name = "Sixteen Chars!!!"},
                                        {.slotIndex = 10, .name = "Ten"},
                                        {.slotIndex = 119, .inUse = 0xFFFF, .name = "Last"}};

void WriteDirectories(const fs::path& dir) {
    const Bytes full = MakeDirectoryFile(kSlots);
    Save(dir / "four_slots.tnb", full);
    // Keeps the first 3839 bytes. The full file must be at least that long, or the end iterator
    // would lie outside it.
    Save(dir / "cut.tnb", Bytes(full.begin(), full.begin() + 3839));
    Save(dir / "empty.tnb", MakeDirectoryFile({}));
}

// Trailing zeros are left off: the image fuzzer pads them back.
Bytes WithoutTrailingZeros(Bytes bytes) {
    while (bytes.size() > 512 && bytes.back() == 0) bytes.pop_back();
    // At least 512 bytes stay even if they are all zero, since the partition fuzzer skips its
    // table checks on anything shorter.
    return bytes;
}

// The fault map the image targets read from an input's last bytes: these
// sectors unreadable, those damaged.
Bytes WithFaultMap(Bytes image, const std::vector<unsigned>& failing, const std::vector<unsigned>& damaged = {}) {
    Bytes map(kFaultMapBytes, 0);
    for (const unsigned sector : failing) map.at(sector / 8) |= static_cast<std::uint8_t>(1 << sector % 8);
    for (const unsigned sector : damaged) map.at(32 + sector / 8) |= static_cast<std::uint8_t>(1 << sector % 8);
    image.insert(image.end(), map.begin(), map.end());
    return image;
}

void WriteImages(const fs::path& dir) {
    const Bytes song = BuildSongFile(EveryRecordKind());
    {
        FatImageBuilder image(BootFields{.totalSectors16 = 120, .fatSectors = 1});
        image.AddFile("MC500DIR.TNB", MakeDirectoryFile(kSlots), {2, 3, 4, 5});
        image.AddFile("TNB00000.SNG", BuildSongFile(DemoSong()), {6, 7});
        image.AddFile("TNB00002.SNG", song, {9, 8});
        image.AddEntry("TNB0000A.SNG", 9, 100); // shares its clusters
        Save(dir / "fat12_small.img", WithoutTrailingZeros(image.Bytes()));
        // Sector 0 boot, 1 and 2 the FATs, 3 to 9 the root, then clusters 2 on.
        const Bytes sound = WithoutTrailingZeros(image.Bytes());
        Save(dir / "boot_damaged.img", WithFaultMap(sound, {}, {0}));
        Save(dir / "first_fat_lost.img", WithFaultMap(sound, {1}, {2}));
        Save(dir / "both_fats_lost.img", WithFaultMap(sound, {1, 2}));
        Save(dir / "root_lost.img", WithFaultMap(sound, {3, 4}, {5}));
        Save(dir / "song_lost.img", WithFaultMap(sound, {14}, {15, 16}));
        // The same volume behind a partition table, as a card holds it, then its boot sector damaged.
        const Bytes partitioned = WithoutTrailingZeros(MakePartitionedImage({{0x06, 1, 100}}, {image.Bytes()}));
        Save(dir / "partitioned.img", partitioned);
        Save(dir / "partitioned_boot_damaged.img", WithFaultMap(partitioned, {}, {1}));
        // Its boot sector holding the imager's bad-sector text.
        Bytes marked = sound;
        const Bytes text = BadSectorMarker(512);
        std::copy(text.begin(), text.end(), marked.begin());
        Save(dir / "boot_marked.img", marked);
        image.WriteAt(2 * 512 + 3, {0x12}); // the second FAT differs
        image.SetFatEntry(7, 0xFF7);        // the demo song runs into a bad cluster
        image.AddEntry("TNB00005.SNG", 5000, 100);
        Save(dir / "fat_faults.img", WithoutTrailingZeros(image.Bytes()));
    }
    {
        // Chains that loop, end in a free cluster, a reserved value or past
        // the last cluster; a sector with the imager's text; a file past the cut.
        FatImageBuilder image(BootFields{.totalSectors16 = 120, .fatSectors = 1});
        image.AddFile("MC500DIR.TNB", MakeDirectoryFile(kSlots), {2, 3, 4, 5});
        image.AddFile("TNB00000.SNG", BuildSongFile(DemoSong()), {6, 7});
        image.AddEntry("TNB00002.SNG", 8, 3000);
        image.SetFatEntry(8, 9);
        image.SetFatEntry(9, 8);
        image.AddEntry("TNB00003.SNG", 10, 3000);
        image.SetFatEntry(10, 0);
        image.AddEntry("TNB00004.SNG", 11, 3000);
        image.SetFatEntry(11, 0xFF1);
        image.AddEntry("TNB00005.SNG", 12, 3000);
        image.SetFatEntry(12, 4000);
        image.WriteAt(image.ClusterOffset(6), BadSectorMarker(512));
        image.AddEntry("TNB00006.SNG", 50, 100);
        image.SetFatEntry(50, kEndOfChain);
        Save(dir / "chains.img", WithoutTrailingZeros(image.Bytes()));
    }
    // Boot sectors refused for each of their reasons.
    for (const auto& [name, fields] :
         {std::pair{"cluster_of_3.img", BootFields{.sectorsPerCluster = 3}},
          std::pair{"no_data.img", BootFields{.totalSectors16 = 10}},
          std::pair{"fat_too_small.img", BootFields{.fatSectors = 1}},
          std::pair{
              "too_many_clusters.img",
              BootFields{.sectorsPerCluster = 1, .totalSectors16 = 0, .fatSectors = 255, .totalSectors32 = 70'000}}}) {
        FatImageBuilder image(fields);
        Save(dir / name, Bytes(image.Bytes().begin(), image.Bytes().begin() + 512));
    }
    {
        FatImageBuilder image(
            BootFields{.sectorsPerCluster = 1, .rootEntries = 16, .totalSectors16 = 4200, .fatSectors = 17});
        image.AddFile("MC500DIR.TNB", MakeDirectoryFile(kSlots), {2, 3, 4, 5, 6, 7, 8, 9});
        image.AddFile("TNB00000.SNG", song, {4100, 12, 13});
        Save(dir / "fat16.img", WithoutTrailingZeros(image.Bytes()));
    }
    {
        // A 720K floppy whose boot sector and first FAT's first sector are lost.
        FatImageBuilder image;
        image.AddFile("MC500DIR.TNB", MakeDirectoryFile(kSlots), {2, 3});
        image.AddFile("TNB00002.SNG", song, {4, 5, 6});
        image.WriteAt(0, Bytes(512, 0));
        image.WriteAt(512, BadSectorMarker(512));
        Save(dir / "lost_boot.img", WithoutTrailingZeros(image.Bytes()));
        // Unreadable, so the FATs' media byte decides; then with no FAT to say.
        Save(dir / "boot_unreadable.img", WithFaultMap(WithoutTrailingZeros(image.Bytes()), {0}));
        Save(dir / "nothing_readable.img", WithFaultMap(WithoutTrailingZeros(image.Bytes()), {0, 1, 4}));
    }
}

// Small FAT volumes behind partition tables, at sector 1 so that the input
// stays small, and tables with no FAT partition to read.
void WritePartitionedImages(const fs::path& dir) {
    FatImageBuilder volume(BootFields{.totalSectors16 = 120, .fatSectors = 1});
    volume.AddFile("MC500DIR.TNB", MakeDirectoryFile(kSlots), {2, 3, 4, 5});
    volume.AddFile("TNB00000.SNG", BuildSongFile(DemoSong()), {6, 7});
    const Bytes fat12 = volume.Bytes();
    Save(dir / "fat12.img", WithoutTrailingZeros(MakePartitionedImage({{0x01, 1, 120, 0x80}}, {fat12})));
    Save(dir / "two_fat.img", WithoutTrailingZeros(MakePartitionedImage(
                                  {{0x83, 1, 8}, {0x0E, 9, 120}, {0x06, 129, 120}}, {Bytes(512), fat12})));
    // The volume from sector 1: its boot sector unreadable, then damaged.
    const Bytes one = WithoutTrailingZeros(MakePartitionedImage({{0x01, 1, 120, 0x80}}, {fat12}));
    Save(dir / "boot_unreadable.img", WithFaultMap(one, {1}));
    Save(dir / "boot_damaged.img", WithFaultMap(one, {3}, {1}));
    // The table's own sector damaged, then unreadable.
    Save(dir / "table_damaged.img", WithFaultMap(one, {}, {0}));
    Save(dir / "table_unreadable.img", WithFaultMap(one, {0}));
    // A partition smaller than its volume says, one whose volume is no FAT, and no table at all.
    Save(dir / "smaller.img", WithoutTrailingZeros(MakePartitionedImage({{0x06, 1, 100}}, {fat12})));
    Save(dir / "no_table.img", WithoutTrailingZeros(fat12));
    Save(dir / "not_fat.img", MakePartitionedImage({{0x04, 1, 8}}, {Bytes(512, 0xF6)}));
    Save(dir / "far.img", MakeMasterBootRecord({{0x06, 2048, 120}, {0x0C, 4096, 100}}));
    Save(dir / "fat32_gpt.img", MakeMasterBootRecord({{0x0C, 1, 100}, {0xEE, 1, 0xFFFFFFFF}, {0x05, 200, 10}}));
    // The partition's boot sector holds the imager's bad-sector text.
    Save(dir / "boot_marked.img", MakePartitionedImage({{0x01, 1, 120}}, {BadSectorMarker(512)}));
    // A first sector that is neither table nor boot sector, read as it is and marked damaged.
    Save(dir / "neither.img", Bytes(1024, 0x41));
    Save(dir / "linux.img", MakeMasterBootRecord({{0x83, 1, 100}}));
    Save(dir / "neither_damaged.img", WithFaultMap(Bytes(1024, 0x41), {}, {0}));
    // A table whose partition ends where a 720K floppy does, its own sector
    // unreadable: the size then says floppy, and the FAT behind it decides,
    // first a FAT that is the partition's boot sector, then a floppy's own.
    const Bytes mbr = MakeMasterBootRecord({{0x01, 1, 1439}});
    FatImageBuilder floppy;
    floppy.AddFile("MC500DIR.TNB", MakeDirectoryFile(kSlots), {2, 3});
    floppy.AddFile("TNB00000.SNG", BuildSongFile(DemoSong()), {4, 5, 6});
    Bytes table = MakePartitionedImage({{0x01, 1, 1439}}, {floppy.Bytes()});
    Save(dir / "table_unreadable_floppy_size.img", WithFaultMap(WithoutTrailingZeros(table), {0}));
    floppy.WriteAt(0, mbr);
    Save(dir / "floppy_behind_lost_table.img", WithFaultMap(WithoutTrailingZeros(floppy.Bytes()), {0}));
}

// A disk of 3 cylinders, 2 heads and 4 sectors a track: small enough to
// fuzz in any form, whole enough to hold a directory file and a song.
Bytes SmallDisk() {
    // The 24 sectors are 3 × 2 × 4 and must agree with the geometry WriteForms passes to
    // TracksOfRawImage. Sixteen root entries of 32 bytes fill just one sector, which leaves more
    // room for files.
    FatImageBuilder image(BootFields{.sectorsPerCluster = 1, .rootEntries = 16, .totalSectors16 = 24, .fatSectors = 1});
    image.AddFile("MC500DIR.TNB", MakeDirectoryFile(kSlots), {2, 3, 4, 5, 6, 7, 8, 9});
    image.AddFile("TNB00000.SNG", BuildSongFile(DemoSong()), {12, 10, 11});
    return image.Bytes();
}

Bytes Patched(Bytes bytes, std::size_t at, std::initializer_list<std::uint8_t> with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

// Where the zip's central directory entry starts.
std::size_t CentralEntry(const Bytes& zip) {
    for (std::size_t i = zip.size() - 4; i-- > 0;)
        if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2) return i;
    throw std::runtime_error("no central directory");
}

// Gzip headers with every optional field, and one cut inside them; data
// spoilt, cut short or with a wrong CRC; zips of each kind refused.
void WriteSpoiltArchives(const fs::path& dir, const Bytes& raw) {
    const Bytes gz = Gzipped(raw);
    Bytes fields(gz.begin(), gz.begin() + 10);
    fields[3] = 0x04 | 0x08 | 0x10; // extra, name, comment
    fields.insert(fields.end(), {2, 0, 'a', 'b', 'd', 'i', 's', 'k', '.', 'i', 'm', 'g', 0, 's', 'e', 'e', 'd', 0});
    fields.insert(fields.end(), gz.begin() + 10, gz.end());
    Save(dir / "header_fields.img.gz", fields);
    Save(dir / "header_cut.img.gz", Bytes(fields.begin(), fields.begin() + 16));
    Save(dir / "wrong_crc.img.gz", Patched(gz, gz.size() - 8, {static_cast<std::uint8_t>(gz[gz.size() - 8] ^ 1)}));
    Save(dir / "cut.img.gz", Bytes(gz.begin(), gz.begin() + static_cast<std::ptrdiff_t>(gz.size() / 2)));
    Save(dir / "spoilt.img.gz", Patched(gz, 10, {0xFF, 0xFF, 0xFF}));

    const Bytes zip = Zipped({{"disk.img", raw}});
    const std::size_t central = CentralEntry(zip);
    Save(dir / "method_9.zip", Patched(Patched(zip, 8, {9}), central + 10, {9}));
    Save(dir / "zip64.zip", Patched(zip, central + 20, {0xFF, 0xFF, 0xFF, 0xFF}));
    Save(dir / "no_local_header.zip", Patched(zip, 0, {0, 0}));
    Save(dir / "local_header_elsewhere.zip", Patched(zip, central + 42, {1}));
    Save(dir / "wrong_crc.zip",
         Patched(Patched(zip, 14, {0}), central + 16, {static_cast<std::uint8_t>(zip[central + 16] ^ 1)}));
    const std::size_t data = 30 + std::size_t{zip[26]} + zip[27] * 256u + zip[28] + zip[29] * 256u;
    Save(dir / "spoilt.zip", Patched(zip, data, {0xFF, 0xFF, 0xFF}));
}

// The TD0 target reads its advanced files by a spare header bit.
Bytes AdvancedForTheTarget(Bytes td0) {
    td0.at(3) |= 1;
    return td0;
}

void WriteForms(const fs::path& root) {
    const Bytes raw = SmallDisk();
    std::vector<FixtureTrack> tracks = TracksOfRawImage(raw, 2, 4, 3);
    const MfmTrackLayout layout{.cells = 48'000, .turn = 30'000};
    Save(root / "hfe" / "small_v1.hfe", WriteHfe(tracks, {}, layout));
    Save(root / "hfe" / "small_v3.hfe",
         WriteHfe(tracks, {.v3 = true, .skipBitsAt = {100, 9000}, .weakAt = 40}, layout));
    Save(root / "imd" / "small.imd", WriteImd(tracks, {.maps = true}));
    {
        // The first track's mode, size code and first record's type, each out of range.
        const Bytes imd = WriteImd(tracks);
        const auto track = static_cast<std::size_t>(std::find(imd.begin(), imd.end(), 0x1A) - imd.begin()) + 1;
        Save(root / "imd" / "mode_6.imd", Patched(imd, track, {6}));
        Save(root / "imd" / "size_code_7.imd", Patched(imd, track + 4, {7}));
        Save(root / "imd" / "record_type_9.imd", Patched(imd, track + 5 + 4, {9}));
    }
    {
        // A sector past the others' last number, and one read twice: with an
        // error, then soundly.
        std::vector<FixtureTrack> odd = tracks;
        odd[0].sectors.push_back({9, 2, Bytes(512, 0x11)});
        FixtureSector twice = odd[1].sectors[0];
        odd[1].sectors[0].harm = SectorHarm::DataError;
        odd[1].sectors.push_back(twice);
        Save(root / "imd" / "odd_sectors.imd", WriteImd(odd));
        Save(root / "compressed" / "odd_sectors_imd.zip", Zipped({{"odd.imd", WriteImd(odd)}}));
        Save(root / "td0" / "odd_sectors.td0", WriteTd0(odd));
        // A track whose sectors' IDs name another cylinder.
        std::vector<FixtureTrack> misplaced = tracks;
        misplaced[1].idCylinder = 2;
        Save(root / "td0" / "misplaced.td0", WriteTd0(misplaced));
        Save(root / "hfe" / "misplaced.hfe", WriteHfe(misplaced, {}, layout));
        // Cut where its track list starts.
        const Bytes hfe = WriteHfe(tracks, {}, layout);
        Save(root / "hfe" / "no_track_list.hfe", Bytes(hfe.begin(), hfe.begin() + 512));
        // Sectors of 8 KiB, each a one-byte record, past what a floppy holds.
        std::vector<FixtureTrack> large;
        for (std::uint8_t cylinder = 0; cylinder < 9; ++cylinder) {
            large.push_back({cylinder, 0, {}});
            for (std::uint8_t number = 1; number <= 120; ++number)
                large.back().sectors.push_back({number, 6, Bytes(8192, 0xE5)});
        }
        Save(root / "imd" / "too_many_bytes.imd", WriteImd(large));
    }
    Save(root / "td0" / "small.td0", WriteTd0(tracks, {.comment = "seed"}));
    Save(root / "td0" / "small_advanced.td0", AdvancedForTheTarget(WriteTd0(tracks, {.advanced = true})));
    // Packed by a Teledisk older than the packing we read.
    Save(root / "td0" / "old_advanced.td0",
         Patched(AdvancedForTheTarget(WriteTd0(tracks, {.advanced = true})), 4, {10}));
    {
        // Past 32,768 symbols, so that the packed model is rebuilt.
        std::mt19937 engine(1);
        Bytes noise(80 * 512);
        for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(engine());
        Save(root / "td0" / "noise_advanced.td0",
             AdvancedForTheTarget(WriteTd0(TracksOfRawImage(noise, 2, 10), {.advanced = true})));
    }
    WriteSpoiltArchives(root / "compressed", raw);
    Save(root / "compressed" / "past_the_bound.img.gz", Gzipped(Bytes(kMaxInflatedBytes + 1, 0)));
    Save(root / "compressed" / "past_the_bound.zip", Zipped({{"big.img", Bytes(kMaxInflatedBytes + 1, 0)}}));
    Save(root / "compressed" / "small_td0.zip", Zipped({{"small.td0", WriteTd0(tracks, {.advanced = true})}}));
    Save(root / "compressed" / "small.img.gz", Gzipped(raw));
    Save(root / "compressed" / "small_hfe.zip", Zipped({{"small.hfe", WriteHfe(tracks, {}, layout)}}));
    Save(root / "compressed" / "stored_in_folder.zip", Zipped({{"disk/", {}}, {"disk/small.img", raw, true}}));
    Bytes members = Gzipped(Bytes(raw.begin(), raw.begin() + 4096));
    const Bytes rest = Gzipped(Bytes(raw.begin() + 4096, raw.end()));
    members.insert(members.end(), rest.begin(), rest.end());
    Save(root / "compressed" / "two_members.img.gz", members);
    // The raw deflate streams inside plain gzip files (no name, no extras).
    // zlib picks fixed codes for a few bytes; past the bound, a long run.
    for (const auto& [name, plain] : {std::pair{"small.img", raw}, std::pair{"small.td0", WriteTd0(tracks)},
                                      std::pair{"few.txt", Bytes{'a', 'b', 'c', 'a', 'b', 'c', 'a'}},
                                      std::pair{"past_the_bound.img", Bytes(kMaxInflatedBytes + 1, 0)}}) {
        const Bytes packed = Gzipped(plain);
        if (packed.size() > 18 && packed[3] == 0)
            Save(root / "deflate" / (std::string(name) + ".deflate"), Bytes(packed.begin() + 10, packed.end() - 8));
    }

    // A stored block, then one whose length and its inverse disagree.
    Save(root / "deflate" / "stored.deflate", {0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c'});
    Save(root / "deflate" / "stored_spoilt.deflate", {0x01, 0x03, 0x00, 0xFC, 0xFE, 'a', 'b', 'c'});

    // The same with damage: a spoilt sector and a lost one in the song.
    SectorOf(tracks, 1, 1, 1).harm = SectorHarm::FlipDataBit;
    SectorOf(tracks, 1, 1, 2).harm = SectorHarm::Removed;
    SectorOf(tracks, 2, 0, 1).harm = SectorHarm::DataError;
    Save(root / "hfe" / "damaged.hfe", WriteHfe(tracks, {}, layout));
    Save(root / "imd" / "damaged.imd", WriteImd(tracks));
    Save(root / "td0" / "damaged.td0", WriteTd0(tracks));
    Save(root / "compressed" / "damaged.hfe.gz", Gzipped(WriteHfe(tracks, {}, layout)));
    Save(root / "compressed" / "damaged_imd.zip", Zipped({{"damaged.imd", WriteImd(tracks)}}));
    Save(root / "compressed" / "damaged.td0.gz", Gzipped(WriteTd0(tracks)));
}

// The KryoFlux target's input: the length of the file's name, the name, then its bytes.
Bytes NamedStream(const std::string& name, const Bytes& stream) {
    Bytes input = {static_cast<std::uint8_t>(name.size())};
    input.insert(input.end(), name.begin(), name.end());
    input.insert(input.end(), stream.begin(), stream.end());
    return input;
}

// One short track of two small sectors as flux: a whole disk's flux is far
// past what a fuzzer turns over quickly.
void WriteFlux(const fs::path& root) {
    const FixtureTrack track{0, 0, {{1, 0, Bytes(128, 0x5A)}, {2, 0, Bytes(128, 0xC3)}}};
    const MfmTrackLayout layout{.cells = 12'000, .turn = 0};
    const FluxWriteOptions clean{.revolutions = 2, .jitterNs = 150, .drift = 0.03};
    const std::vector<TrackFlux> flux = FluxOfTracks({track}, clean, layout);
    Save(root / "scp" / "one_track.scp", WriteScp(flux));
    Save(root / "scp" / "short_table.scp", WriteScp(flux, {.resolution = 1, .shortTable = true, .footer = true}));
    // Cells of 12 bits, and a header with no track table behind it.
    const Bytes scp = WriteScp(flux);
    Save(root / "scp" / "cells_12.scp", Patched(scp, 9, {12}));
    Save(root / "scp" / "header_only.scp", Bytes(scp.begin(), scp.begin() + kScpHeaderBytes));
    Save(root / "kryoflux" / "track00.0.raw", NamedStream("track00.0.raw", WriteKryoFluxSet(flux).front().second));
    // Names a stream file cannot have, and one in capitals that it can.
    for (const char* name : {"track00.0.RAW", "t.raw", "track0a.0.raw", "track00.2.raw", "track00_0.raw", "00.1.txt"})
        Save(root / "kryoflux" / (std::string("name_") + name),
             NamedStream(name, WriteKryoFluxSet(flux).front().second));
    {
        std::vector<ZipEntry> set;
        for (const auto& [name, bytes] : WriteKryoFluxSet(flux)) set.push_back({name, bytes});
        Save(root / "compressed" / "kryoflux_set.zip", Zipped(set));
    }
    FluxWriteOptions spoilt = clean;
    spoilt.revolutions = 3;
    spoilt.harms = {{0, 0, 0, 1, 10, 4, FluxHarmKind::Weak},
                    {1, 0, 0, 1, 60, 4, FluxHarmKind::Weak},
                    {2, 0, 0, 1, 110, 4, FluxHarmKind::Dropout}};
    const std::vector<TrackFlux> damaged = FluxOfTracks({track}, spoilt, layout);
    Save(root / "scp" / "merged.scp", WriteScp(damaged));
    Save(root / "kryoflux" / "merged00.0.raw", NamedStream("merged79.1.raw", WriteKryoFluxSet(damaged).front().second));
    // The loop's input: a clock byte (25 ns ticks, the quick loop), then intervals.
    Bytes intervals = {0};
    for (const double ns : flux.front().revolutions.front()) {
        const auto ticks = static_cast<std::uint16_t>(ns / 25 + 0.5);
        intervals.insert(intervals.end(), {static_cast<std::uint8_t>(ticks >> 8), static_cast<std::uint8_t>(ticks)});
    }
    Save(root / "flux" / "revolution.bin", intervals);
    // Gaps of no flux long enough to grow the cells and reach their bound.
    Bytes gaps = intervals;
    for (int i = 0; i < 6000; ++i) gaps.insert(gaps.end(), {0xFF, 0xFF});
    Save(root / "flux" / "gaps.bin", gaps);
    // A board's clock out of range, one that is no number, and flux with
    // a 16-bit overflow but no index to cut it into revolutions.
    Save(root / "kryoflux" / "clock_5hz.raw",
         NamedStream("clock00.0.raw", {0x0D, 0x04, 0x05, 0x00, 's', 'c', 'k', '=', '5'}));
    Save(root / "kryoflux" / "clock_nan.raw",
         NamedStream("clock00.1.raw", {0x0D, 0x04, 0x05, 0x00, 's', 'c', 'k', '=', 'x'}));
    Save(root / "kryoflux" / "no_index.raw",
         NamedStream("flux00.0.raw", {0x0B, 0x10, 0x0C, 0x01, 0x00, 0x20, 0x30, 0x08, 0x0A, 0x00, 0x00}));
    // A stream cut inside a block's header, inside its bytes, and short of its end.
    const Bytes stream = WriteKryoFluxSet(flux).front().second;
    for (const std::size_t cut : {std::size_t{2}, std::size_t{9}, stream.size() - 3})
        Save(root / "kryoflux" / ("cut_at_" + std::to_string(cut) + ".raw"),
             NamedStream("cut00.0.raw", Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut))));
}

// Two bytes of slot number, then names one a line.
void WriteNames(const fs::path& dir) {
    // The low byte goes first, as the name fuzzer reads it: slot 119 is stored as 0x77 0x00.
    const auto save = [&dir](const char* file, std::uint16_t slot, const std::string& names) {
        Bytes bytes = {static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(slot >> 8)};
        bytes.insert(bytes.end(), names.begin(), names.end());
        Save(dir / file, bytes);
    };
    save("plain.txt", 0, "Demo\nVerse\nSixteen Chars!!!");
    // Mixes path separators and parent folders, device names reserved on Windows, trailing dots
    // and spaces, and bytes outside printable ASCII, all of which a plain file name must not let
    // through.
    save("hostile.txt", 119,
         "..\n../x\n/etc/x\na\\b\nC:x\nCON\ncon.mid\nCON .mid\nCOM1\nLPT9\ntrail. . \n\x7F\xB1\xFE");
    // The fuzzer reads 0xFFFF back as a signed 16-bit value, so the slot is -1. The final newline
    // adds an empty fifth name.
    save("repeats.txt", 0xFFFF, "Song\nsong\nSONG\nSong (2)\n");
    // Both names exceed the 255 characters a plain name may have and differ only in case, so they
    // must be shortened and still be told apart.
    save("long.txt", 5, std::string(300, 'x') + "\n" + std::string(300, 'X'));
}

} // namespace
} // namespace tembrix

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::cerr << "usage: make-fuzz-seeds DIR\n";
        return 2;
    }
    try {
        const fs::path root = argv[1];
        for (const char* kind : {"song", "directory", "image", "name", "partition", "hfe", "scp", "kryoflux", "flux",
                                 "imd", "td0", "compressed", "deflate"})
            fs::create_directories(root / kind);
        tembrix::WriteSongs(root / "song");
        tembrix::WriteDirectories(root / "directory");
        tembrix::WriteImages(root / "image");
        tembrix::WriteNames(root / "name");
        tembrix::WritePartitionedImages(root / "partition");
        tembrix::WriteForms(root);
        tembrix::WriteFlux(root);
    } catch (const std::exception& e) {
        std::cerr << "make-fuzz-seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
