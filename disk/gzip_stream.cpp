/*
 * Unpacks gzip data held in memory into one vector of bytes. For each member, InflateGzip has
 * DataStart find where the header ends, inflates from there onto the end of the output, then
 * checks the eight-byte trailer against what that member added. What follows the trailer is taken
 * as another member only if IsGzip sees the two magic bytes there. An error in a later member also
 * discards the output of the earlier ones.
 */
#include "disk/gzip_stream.h"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "disk/bounded_inflate.h"
#include "disk/sector_image.h"
#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

constexpr std::uint8_t kDeflate = 8;
constexpr std::uint8_t kHeaderCrc = 0x02, kExtra = 0x04, kName = 0x08, kComment = 0x10, kReserved = 0xE0;
constexpr std::size_t kFixedHeader = 10, kTrailer = 8;

Unexpected Unreadable(const std::string& why) {
    return UnsoundImage(fmt::format("its gzip data cannot be read: {}", why));
}

// Past a zero-terminated field from `offset`; nothing when it has no end.
std::optional<std::size_t> PastText(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The clamp keeps the iterator inside the buffer when `offset` lies past the end; the search
    // then finds nothing.
    const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(offset, bytes.size())), bytes.end(),
                               std::uint8_t{0});
    if (end == bytes.end()) return std::nullopt;
    return static_cast<std::size_t>(end - bytes.begin()) + 1;
}

// Where the deflate data of the member at the front of `member` begins.
Expected<std::size_t> DataStart(std::span<const std::uint8_t> member) {
    if (member.size() < kFixedHeader) return Unreadable("its header is cut short");
    if (member[2] != kDeflate) return Unreadable(fmt::format("compression method {} is not deflate", member[2]));
    const std::uint8_t flags = member[3];
    if (flags & kReserved) return Unreadable("its header has flags no gzip stream sets");
    // The optional fields come in a fixed order: extra, name, comment, header CRC. With flags
    // 0x0C, a six-byte extra field and the name "a.img", the data starts at 10 + 2 + 6 + 6 = 24.
    std::size_t offset = kFixedHeader;
    if (flags & kExtra) {
        const std::optional<std::uint16_t> length = ReadLe16(member, offset);
        // A length that could be read means two bytes lie past `offset`, so the subtraction cannot
        // wrap.
        if (!length || member.size() - offset - 2 < *length) return Unreadable("its header is cut short");
        offset += 2 + *length;
    }
    for (const std::uint8_t text : {kName, kComment}) {
        if (!(flags & text)) continue;
        const std::optional<std::size_t> past = PastText(member, offset);
        if (!past) return Unreadable("its header is cut short");
        offset = *past;
    }
    // This may step past the end, which the next check catches before the offset is used.
    if (flags & kHeaderCrc) offset += 2;
    if (offset > member.size()) return Unreadable("its header is cut short");
    return offset;
}

} // namespace

bool IsGzip(std::span<const std::uint8_t> start) {
    return start.size() >= 2 && start[0] == 0x1F && start[1] == 0x8B;
}

Expected<std::vector<std::uint8_t>> InflateGzip(std::span<const std::uint8_t> packed) {
    std::vector<std::uint8_t> out;
    // Members follow one another (as `cat a.gz b.gz` makes); anything after
    // the last, such as a tape's padding, is not ours to read.
    do {
        const Expected<std::size_t> start = DataStart(packed);
        if (!start) return Fail(start.error());
        // Earlier members are already in `out`; the CRC and length cover this one's bytes alone.
        const std::size_t before = out.size();
        const Expected<Deflated> data = InflateRaw(packed.subspan(*start), out, "gzip");
        if (!data) return Fail(data.error());
        const std::span<const std::uint8_t> trailer = packed.subspan(*start + data->consumed);
        const std::optional<std::uint32_t> crc = ReadLe32(trailer, 0), length = ReadLe32(trailer, 4);
        if (!crc || !length) return UnsoundImage("its gzip data cannot be inflated: it ends early");
        const std::span<const std::uint8_t> member = std::span(out).subspan(before);
        // The trailer holds the length modulo 2^32, so the size is cut to 32 bits before
        // comparing.
        if (*crc != Crc32(member) || *length != static_cast<std::uint32_t>(member.size()))
            return UnsoundImage("its gzip data cannot be inflated: its CRC-32 or length does not match");
        packed = trailer.subspan(kTrailer);
    } while (IsGzip(packed));
    return out;
}

} // namespace tembrix
