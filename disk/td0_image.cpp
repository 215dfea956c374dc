/*
 * Reads a Teledisk file into a SectorImage. OpenTd0Image checks the header, unpacks the whole body
 * of an advanced file, steps over the comment, then walks track and sector records with one
 * cursor, so each record must be consumed in full for the next to be found. ExpandBlock undoes the
 * packing of a single data block, and a SectorCollector gathers the sectors for Build. A record
 * that contradicts itself refuses the file, while running out of bytes in the walk only ends it.
 */
#include "disk/td0_image.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "disk/crc16.h"
#include "disk/lzhuf.h"
#include "disk/mfm_track.h"
#include "disk/sector_image.h"
#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

constexpr std::uint8_t kCommentFollows = 0x80;
constexpr std::uint8_t kEndOfTracks = 0xFF;
constexpr std::size_t kCommentHeaderBytes = 10;
// Teledisk before 2.0 packed its advanced files with LZW instead.
constexpr std::uint8_t kFirstLzhufVersion = 20;

// Sector flags.
constexpr std::uint8_t kReadWithCrcError = 0x02;
constexpr std::uint8_t kSkippedAsUnallocated = 0x10;
constexpr std::uint8_t kIdWithoutData = 0x20;
constexpr std::uint8_t kDataWithoutId = 0x40;

enum Method : std::uint8_t { kRaw = 0, kRepeatedPair = 1, kRunLengthBlocks = 2 };

// The bytes of one data block, which must come to exactly `size`.
std::optional<std::vector<std::uint8_t>> ExpandBlock(std::uint8_t method, std::span<const std::uint8_t> block,
                                                     std::size_t size) {
    std::vector<std::uint8_t> out;
    ByteCursor in(block);
    if (method == kRaw) {
        if (block.size() != size) return std::nullopt;
        out.assign(block.begin(), block.end());
        return out;
    }
    if (method == kRepeatedPair) {
        const auto count = in.Le16();
        const auto pair = in.Take(2);
        // The pair is two bytes, so a 512-byte sector needs a count of 256, and nothing may follow
        // the pair in the block.
        if (!count || !pair || in.Left() != 0 || std::size_t{*count} * 2 != size) return std::nullopt;
        for (unsigned i = 0; i < *count; ++i) out.insert(out.end(), pair->begin(), pair->end());
        return out;
    }
    if (method != kRunLengthBlocks) return std::nullopt;
    // Blocks of literal bytes (0, count, bytes) or of a repeated pattern
    // (its length over two, how many times, the pattern).
    while (out.size() < size) {
        // Every round takes at least these two bytes, so a count of zero, which adds no output,
        // still cannot keep the loop going for ever.
        const auto kind = in.U8();
        const auto count = in.U8();
        if (!kind || !count) return std::nullopt;
        // With kind 1 and count 4, two pattern bytes are taken and written four times, 8 bytes in
        // all; with kind 0 and count 4, four bytes are taken and written once.
        const auto bytes = in.Take(*kind == 0 ? *count : std::size_t{*kind} * 2);
        if (!bytes) return std::nullopt;
        const std::size_t times = *kind == 0 ? 1 : *count;
        // Tested before copying, so the output cannot pass `size`; the loop condition keeps the
        // subtraction from wrapping.
        if (bytes->size() * times > size - out.size()) return std::nullopt;
        for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), bytes->begin(), bytes->end());
    }
    if (in.Left() != 0) return std::nullopt;
    return out;
}

} // namespace

bool IsTd0Header(std::span<const std::uint8_t> header) {
    if (header.size() < kTd0HeaderBytes) return false;
    const bool signed_ = (header[0] == 'T' && header[1] == 'D') || (header[0] == 't' && header[1] == 'd');
    // The CRC covers the ten bytes in front of it; the length test above has to come first for
    // first(10) to be in range.
    return signed_ && CrcTeledisk(header.first(10)) == ReadLe16(header, 10);
}

Expected<std::unique_ptr<ImageReader>> OpenTd0Image(std::span<const std::uint8_t> file) {
    if (!IsTd0Header(file)) return UnsoundImage("it has no Teledisk header with a sound CRC");
    const bool advanced = file[0] == 't';
    const std::uint8_t version = file[4];
    std::vector<std::uint8_t> expanded;
    std::span<const std::uint8_t> body = file.subspan(kTd0HeaderBytes);
    if (advanced) {
        // The version counts in tenths, so 15 is worded as 1.5.
        if (version < kFirstLzhufVersion)
            return UnsoundImage(fmt::format("it is packed the way Teledisk {}.{} packed, which is not read",
                                            version / 10, version % 10));
        auto unpacked = ExpandLzhuf(body, kMaxSectorBytes * 2);
        if (!unpacked) return UnsoundImage(fmt::format("it expands to more than {} MiB", kMaxSectorBytes * 2 >> 20));
        expanded = std::move(*unpacked);
        // From here `body` is a view of `expanded`, which must stay alive and unchanged while the
        // cursor reads.
        body = expanded;
    }
    ByteCursor in(body);
    // The comment's length stands at byte 2 of its own header. A cut inside the comment refuses
    // the file, unlike a cut among the tracks, since no sector has been read yet.
    if (file[7] & kCommentFollows) {
        const auto header = in.Take(kCommentHeaderBytes);
        const std::optional<std::uint16_t> length = header ? ReadLe16(*header, 2) : std::nullopt;
        if (!length || !in.Take(*length)) return UnsoundImage("its Teledisk comment runs past its end");
    }

    SectorCollector collector;
    unsigned cylinders = 0;
    // A file cut short ends the loop at the cut; what came before stands.
    bool cut = false;
    while (!cut) {
        // The cursor counts from the start of the body, so the header's length is added back for
        // messages; in an advanced file this is a place in the unpacked data.
        const std::size_t at = kTd0HeaderBytes + in.Offset();
        const auto count = in.U8();
        if (!count || *count == kEndOfTracks) break;
        const auto rest = in.Take(3);
        if (!rest) break;
        const std::uint8_t cylinder = (*rest)[0];
        const std::uint8_t head = (*rest)[1] & 0x7F; // bit 7: FM
        const std::uint8_t header[3] = {*count, cylinder, (*rest)[1]};
        // The CRC is taken over the head byte as stored, with bit 7 still in it, and only its low
        // byte is kept in the file.
        if ((CrcTeledisk(header) & 0xFF) != (*rest)[2])
            return UnsoundImage(fmt::format("the Teledisk track header at byte {} fails its CRC", at));
        if (head > 1) return UnsoundImage(fmt::format("the Teledisk track at byte {} is on head {}", at, head));
        // The highest cylinder plus one, not a count of tracks: a track on cylinder 39 makes it 40
        // even if others are absent.
        cylinders = std::max(cylinders, cylinder + 1u);
        for (unsigned s = 0; s < *count && !cut; ++s) {
            const std::size_t sectorAt = kTd0HeaderBytes + in.Offset();
            const auto id = in.Take(6);
            // The assignment is intended: a missing ID sets `cut`, which ends the outer loop as
            // well.
            if ((cut = !id)) break;
            const std::uint8_t number = (*id)[2];
            const std::uint8_t sizeCode = (*id)[3];
            const std::uint8_t flags = (*id)[4];
            if (sizeCode > kMaxMfmSizeCode)
                return UnsoundImage(fmt::format("the Teledisk sector at byte {} has size code {}, not 0 to {}",
                                                sectorAt, sizeCode, kMaxMfmSizeCode));
            // Size code 2 gives 128 << 2, or 512 bytes; the limit checked above bounds the shift.
            const std::size_t size = std::size_t{128} << sizeCode;
            FoundSector sector{cylinder,
                               head,
                               number,
                               sizeCode,
                               (flags & kReadWithCrcError) ? SectorFault::DataError : SectorFault::None,
                               {}};
            // Filed by its place, as the image stores it; an ID that disagrees is said.
            if (sector.fault == SectorFault::None && ((*id)[0] != cylinder || (*id)[1] != head))
                sector.fault = SectorFault::Misplaced;
            // Neither kind of record is followed by a data block, so nothing more is taken from
            // the cursor. When both flags are set, the sector counts as missing.
            if (flags & (kSkippedAsUnallocated | kIdWithoutData)) {
                if (flags & kIdWithoutData) continue; // missing
                // Teledisk left out what the disk's FAT called free: no file is there.
                sector.bytes.assign(size, 0);
            } else {
                const auto length = in.Le16();
                // The length includes the method byte, so a raw 512-byte sector has 513. A length
                // of zero leaves no method byte to read and is handled as a cut.
                const auto block = length && *length > 0 ? in.Take(*length) : std::nullopt;
                if ((cut = !block)) break;
                auto bytes = ExpandBlock((*block)[0], block->subspan(1), size);
                if (!bytes)
                    return UnsoundImage(fmt::format("the Teledisk sector at byte {} holds a data block that does not "
                                                    "come to its {} bytes",
                                                    sectorAt, size));
                // This CRC is over the expanded bytes, and its low byte is the last of the six ID
                // bytes. A fault found earlier is kept, so DataError and Misplaced take precedence
                // over BadCrc.
                if ((CrcTeledisk(*bytes) & 0xFF) != (*id)[5] && sector.fault == SectorFault::None)
                    sector.fault = SectorFault::BadCrc;
                sector.bytes = std::move(*bytes);
            }
            // Dropped only now, after its data block has been taken, so that the cursor stands at
            // the next record.
            if (flags & kDataWithoutId) continue; // its number is not its own
            if (!collector.Add(std::move(sector))) return UnsoundImage(TooManySectorBytes());
        }
    }
    return SectorImage::Build(std::move(collector), cylinders, advanced ? "TD0 (advanced compression)" : "TD0");
}

} // namespace tembrix
