/*
 * Lays out a zip archive in memory: each member's header and bytes, then a directory, then an end
 * record. The exact size is worked out first, so a result too large is turned down before anything
 * is written. The first pass over the members notes the checksums and offsets that the directory
 * repeats.
 */
#include "conversion/stored_zip.h"

#include <limits>

#include "disk/bounded_inflate.h"

namespace tembrix {

namespace {

constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1; // 1980-01-01

// Appends numbers low byte first, whatever the host's order: U32(0x04034B50) gives 50 4B 03 04. It
// keeps a reference, so the vector must outlive it.
class LittleEndianOut {
public:
    explicit LittleEndianOut(std::vector<std::uint8_t>& out) : out_(out) {}
    void U16(std::uint32_t value) {
        out_.push_back(static_cast<std::uint8_t>(value));
        out_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    void Bytes(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    void Text(const std::string& text) { out_.insert(out_.end(), text.begin(), text.end()); }

private:
    std::vector<std::uint8_t>& out_;
};

// The fields a local header and its central directory entry share.
void CommonFields(LittleEndianOut& out, const ZipMember& member, std::uint32_t crc) {
    out.U16(0); // flags
    out.U16(0); // stored
    out.U16(0); // time
    out.U16(kDosDate);
    out.U32(crc);
    out.U32(static_cast<std::uint32_t>(member.bytes.size()));
    out.U32(static_cast<std::uint32_t>(member.bytes.size()));
    out.U16(static_cast<std::uint32_t>(member.name.size()));
    out.U16(0); // extra field
}

} // namespace

std::optional<std::vector<std::uint8_t>> StoredZip(std::span<const ZipMember> members) {
    constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
    if (members.size() > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
    // The end record takes 22 bytes. A member adds 30 for its local header, 46 for its directory
    // entry, its name twice and its data once: a 5-byte name with 10 bytes of data makes 22 + 76 +
    // 10 + 10 = 118.
    std::uint64_t total = 22;
    for (const ZipMember& member : members) total += 76 + 2 * member.name.size() + member.bytes.size();
    // Past this check the data sizes and offsets fit their 32-bit fields, so the casts lose
    // nothing.
    if (total > kLimit) return std::nullopt;

    std::vector<std::uint8_t> zip;
    zip.reserve(static_cast<std::size_t>(total));
    LittleEndianOut out(zip);
    std::vector<std::uint32_t> crcs, offsets;
    for (const ZipMember& member : members) {
        crcs.push_back(Crc32(member.bytes));
        // Taken before the header is appended, as the directory must point at its first byte.
        offsets.push_back(static_cast<std::uint32_t>(zip.size()));
        out.U32(0x04034B50);
        out.U16(kVersion);
        CommonFields(out, member, crcs.back());
        out.Text(member.name);
        out.Bytes(member.bytes);
    }
    const auto directoryStart = static_cast<std::uint32_t>(zip.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        out.U32(0x02014B50);
        out.U16(kVersion); // made by: MS-DOS, so no host attributes are implied
        out.U16(kVersion);
        CommonFields(out, members[i], crcs[i]);
        out.U16(0); // comment
        out.U16(0); // disk
        out.U16(0); // internal attributes
        out.U32(0); // external attributes
        out.U32(offsets[i]);
        out.Text(members[i].name);
    }
    // Measured before the end record is appended, which is no part of the directory.
    const auto directorySize = static_cast<std::uint32_t>(zip.size() - directoryStart);
    out.U32(0x06054B50);
    out.U16(0);
    out.U16(0);
    out.U16(static_cast<std::uint32_t>(members.size()));
    out.U16(static_cast<std::uint32_t>(members.size()));
    out.U32(directorySize);
    out.U32(directoryStart);
    out.U16(0); // comment
    return zip;
}

} // namespace tembrix
