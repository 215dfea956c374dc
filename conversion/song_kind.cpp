#include "conversion/song_kind.h"

#include <algorithm>
#include <string>

#include "disk/ascii_case.h"
#include "disk/directory_file.h"
#include "disk/fat_boot_sector.h"
#include "engine/byte_cursor.h"
#include "engine/song_layout.h"

namespace tembrix {

namespace {

using Bytes = std::span<const std::uint8_t>;

struct Signature {
    std::string_view bytes;
    std::string_view kind;
};

// A song's first bytes may be whatever the sequencer left there, so only
// signatures of three bytes or more are trusted.
constexpr Signature kSignatures[] = {
    {"MThd", kMidiFileKind},
    {"\x89PNG\r\n\x1a\n", "a PNG picture"},
    {"\x1f\x8b\x08", "a gzip-compressed file"},
    {"PK\x03\x04", "a zip archive"},
    {"PK\x05\x06", "a zip archive"}, // an empty one
    {"\x7f"
     "ELF",
     "an ELF program or library"},
    {"%PDF", "a PDF document"},
};

bool StartsWith(Bytes bytes, std::string_view signature) {
    return bytes.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin(),
                      [](char wanted, std::uint8_t got) { return static_cast<std::uint8_t>(wanted) == got; });
}

bool HasBootSignature(Bytes sector) {
    return ReadLe16(sector, 510) == 0xAA55;
}

// The disk reader refuses FAT32, so its parser cannot say yes to one; these
// are the fields a FAT32 volume must have that no FAT12 or FAT16 one has.
bool IsFat32BootSector(Bytes sector) {
    if (sector.size() < kBootSectorSize || !HasBootSignature(sector)) return false;
    const std::uint32_t bytesPerSector = *ReadLe16(sector, 11);
    const std::uint32_t sectorsPerCluster = *ReadU8(sector, 13);
    const std::uint32_t reservedSectors = *ReadLe16(sector, 14);
    const std::uint32_t fatCount = *ReadU8(sector, 16);
    const std::uint64_t totalSectors = *ReadLe32(sector, 32);
    const std::uint64_t fatSectors = *ReadLe32(sector, 36);
    const std::uint32_t rootCluster = *ReadLe32(sector, 44);
    const bool sectorSize =
        bytesPerSector == 512 || bytesPerSector == 1024 || bytesPerSector == 2048 || bytesPerSector == 4096;
    const bool clusterSize =
        sectorsPerCluster != 0 && sectorsPerCluster <= 128 && (sectorsPerCluster & (sectorsPerCluster - 1)) == 0;
    const bool fat16FieldsUnused =
        *ReadLe16(sector, 17) == 0 && *ReadLe16(sector, 19) == 0 && *ReadLe16(sector, 22) == 0;
    return sectorSize && clusterSize && reservedSectors != 0 && fatCount != 0 && fat16FieldsUnused && fatSectors != 0 &&
           rootCluster >= kFirstCluster && reservedSectors + fatCount * fatSectors < totalSectors;
}

// A partition table: every entry empty or one that a partitioning tool could
// have written, and at least one not empty.
bool IsPartitionTable(Bytes sector) {
    constexpr std::size_t kTableOffset = 446;
    constexpr std::size_t kEntrySize = 16;
    if (sector.size() < kBootSectorSize || !HasBootSignature(sector)) return false;
    bool any = false;
    for (std::size_t entry = kTableOffset; entry < kTableOffset + 4 * kEntrySize; entry += kEntrySize) {
        const Bytes fields = sector.subspan(entry, kEntrySize);
        if (std::all_of(fields.begin(), fields.end(), [](std::uint8_t byte) { return byte == 0; })) continue;
        const bool status = fields[0] == 0x00 || fields[0] == 0x80;
        if (!status || fields[4] == 0 || *ReadLe32(fields, 8) == 0 || *ReadLe32(fields, 12) == 0) return false;
        any = true;
    }
    return any;
}

// A boot sector as the disk reader would take it, or one of the kinds it
// refuses but that are disks all the same.
bool IsDiskImage(Bytes firstBytes) {
    if (firstBytes.size() < kBootSectorSize) return false;
    const Bytes sector = firstBytes.first(kBootSectorSize);
    return ParseBootSector(sector) || IsFat32BootSector(sector) || IsPartitionTable(sector);
}

// Text as editors write it: printable ASCII, tabs, line and page ends, and
// UTF-8. A song's header is numbers, and the length of any list shorter
// than 8 KiB, an empty one above all, puts a byte below 0x20 in it.
bool IsText(Bytes bytes) {
    if (bytes.empty()) return false;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::uint8_t byte = bytes[at];
        if ((byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f') {
            ++at;
            continue;
        }
        const std::size_t follow = byte >= 0xC2 && byte <= 0xDF   ? 1
                                   : byte >= 0xE0 && byte <= 0xEF ? 2
                                   : byte >= 0xF0 && byte <= 0xF4 ? 3
                                                                  : 0;
        if (follow == 0) return false;
        // The first bytes may end inside a character.
        for (std::size_t i = 1; i <= follow && at + i < bytes.size(); ++i)
            if ((bytes[at + i] & 0xC0) != 0x80) return false;
        at += follow + 1;
    }
    return true;
}

// Fields that no sequencer writes. The measure list's length is read as
// signed, and no song has fewer than no measures. An event list is whole
// six-byte records: one length that ends inside a record may be a slip,
// two are not a song. Odder headers than these convert, as damage.
bool HasHeaderNoSongHas(Bytes header) {
    if (header.size() < kSongHeaderSize) return false;
    const auto length = [header](std::uint64_t pointer) {
        return *ReadLe16(header, static_cast<std::size_t>(pointer + 3));
    };
    if (length(kMeasureListPointerOffset) >= 0x8000) return true;
    int partial = length(kSetupTrackPointerOffset) % kSongEventSize != 0;
    for (int track = 0; track < kInstrumentTrackCount; ++track)
        partial += length(InstrumentTrackPointerOffset(track)) % kSongEventSize != 0;
    return partial >= 2;
}

Unexpected Refused(std::string_view kind) {
    return Fail({ErrorKind::NotASongFile, {}, 0, std::string(kind)});
}

} // namespace

Expected<void> CheckSongKind(Bytes firstBytes, std::string_view fileName, bool isDirectoryFile) {
    if (isDirectoryFile || EqualsIgnoringAsciiCase(fileName, kDirectoryFileName)) return Refused(kDirectoryFileKind);
    for (const Signature& signature : kSignatures)
        if (StartsWith(firstBytes, signature.bytes)) return Refused(signature.kind);
    if (IsDiskImage(firstBytes)) return Refused(kDiskImageKind);
    if (IsText(firstBytes)) return Refused(kTextFileKind);
    if (HasHeaderNoSongHas(firstBytes)) return Refused(kNoSongHeaderKind);
    return {};
}

} // namespace tembrix
