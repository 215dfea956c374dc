/*
 * Reads an IMD image from memory and gathers its sectors into a SectorImage. After the text
 * comment come the tracks: five header bytes, a table of sector numbers, optional cylinder and
 * head maps, then a record for each number. One cursor walks them all, so each part must be taken
 * in full and in this order for the next to be found. A value out of range fails the whole image,
 * while a file that merely ends early keeps the sectors read so far.
 */
#include "disk/imd_image.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "disk/mfm_track.h"
#include "disk/sector_image.h"
#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

constexpr std::uint8_t kCommentEnd = 0x1A;
constexpr std::uint8_t kLastMode = 5;
constexpr std::uint8_t kCylinderMapFollows = 0x80;
constexpr std::uint8_t kHeadMapFollows = 0x40;
constexpr std::uint8_t kLastRecordType = 8;
// Types 5 to 8 hold data that was read with an error: the bytes are kept, and the sector is marked
// DataError.
constexpr std::uint8_t kFirstErrorRecord = 5;

} // namespace

Expected<std::unique_ptr<ImageReader>> OpenImdImage(std::span<const std::uint8_t> file) {
    if (file.size() < kImdSignature.size() || !std::equal(kImdSignature.begin(), kImdSignature.end(), file.begin()))
        return UnsoundImage("it has no IMD signature");
    const auto commentEnd = std::find(file.begin(), file.end(), kCommentEnd);
    if (commentEnd == file.end()) return UnsoundImage("its IMD comment has no end (byte 0x1A)");
    ByteCursor in(file.subspan(static_cast<std::size_t>(commentEnd - file.begin()) + 1));
    // Cursor offsets count from the end of the comment; adding `base` turns them into file
    // positions for the messages.
    const std::size_t base = file.size() - in.Left();

    SectorCollector collector;
    unsigned cylinders = 0;
    // A file cut short ends the loop at the cut; what came before stands.
    bool cut = false;
    // Five bytes make a track header, so the reads below cannot come up empty.
    while (!cut && in.Left() >= 5) {
        const std::size_t at = base + in.Offset();
        const std::uint8_t mode = *in.U8();
        const std::uint8_t cylinder = *in.U8();
        const std::uint8_t headByte = *in.U8();
        const std::uint8_t count = *in.U8();
        const std::uint8_t sizeCode = *in.U8();
        // A head byte of 0x81 means head 1 with a cylinder map to follow.
        const std::uint8_t head = headByte & ~(kCylinderMapFollows | kHeadMapFollows);
        if (mode > kLastMode)
            return UnsoundImage(fmt::format("the IMD track at byte {} has mode {}, not 0 to {}", at, mode, kLastMode));
        if (head > 1) return UnsoundImage(fmt::format("the IMD track at byte {} is on head {}", at, head));
        if (sizeCode > kMaxMfmSizeCode)
            return UnsoundImage(
                fmt::format("the IMD track at byte {} has size code {}, not 0 to {}", at, sizeCode, kMaxMfmSizeCode));
        const auto numbers = in.Take(count);
        // The maps are stepped over, not used: sectors are filed under the cylinder and head of
        // the track header. The break leaves the track loop before this cylinder is counted.
        if (!numbers || ((headByte & kCylinderMapFollows) && !in.Take(count)) ||
            ((headByte & kHeadMapFollows) && !in.Take(count)))
            break;
        cylinders = std::max(cylinders, cylinder + 1u);
        // Size code 2 gives 128 << 2 = 512 bytes.
        const std::size_t size = std::size_t{128} << sizeCode;
        for (const std::uint8_t number : *numbers) {
            const std::size_t recordAt = base + in.Offset();
            const auto type = in.U8();
            // The assignment is intended: the break leaves the sector loop, and `cut` then ends
            // the track loop.
            if ((cut = !type)) break;
            if (*type > kLastRecordType)
                return UnsoundImage(fmt::format("the IMD sector record at byte {} has type {}, not 0 to {}", recordAt,
                                                *type, kLastRecordType));
            // Nothing follows a type 0, so the next byte is already the next record's type.
            if (*type == 0) continue; // the imager found no data for it
            FoundSector sector{cylinder,
                               head,
                               number,
                               sizeCode,
                               *type >= kFirstErrorRecord ? SectorFault::DataError : SectorFault::None,
                               {}};
            // Odd types hold the bytes, even ones one byte that fills the sector.
            if (*type % 2 == 1) {
                // A sector whose bytes run past the end is dropped whole, not added short.
                const auto bytes = in.Take(size);
                if ((cut = !bytes)) break;
                sector.bytes.assign(bytes->begin(), bytes->end());
            } else {
                // With size code 2, a type 2 record followed by 0xE5 becomes 512 bytes of 0xE5.
                const auto fill = in.U8();
                if ((cut = !fill)) break;
                sector.bytes.assign(size, *fill);
            }
            if (!collector.Add(std::move(sector))) return UnsoundImage(TooManySectorBytes());
        }
    }
    return SectorImage::Build(std::move(collector), cylinders, "IMD");
}

} // namespace tembrix
