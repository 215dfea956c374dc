/*
 * Takes files out of a zip archive held in memory. EachFile finds the end record, walks the
 * central directory it points to and hands each entry that may be a disk image to a visitor; the
 * public functions that read an archive differ in that visitor. Extract then follows an entry to
 * its local header, copies or inflates the data, and checks the length and CRC-32. An Entry's name
 * is a view into the archive, so it must not outlive those bytes.
 */
#include "disk/zip_archive.h"

#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "disk/bounded_inflate.h"
#include "disk/sector_image.h"
#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034B50, kCentralHeader = 0x02014B50, kEndRecord = 0x06054B50;
constexpr std::size_t kLocalBytes = 30, kCentralBytes = 46, kEndBytes = 22, kMaxComment = 0xFFFF;
constexpr std::uint16_t kStored = 0, kDeflated = 8;
constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint32_t kZip64 = 0xFFFFFFFF;
constexpr unsigned kUnixHost = 3;
constexpr std::uint32_t kFileType = 0170000, kSymlink = 0120000;

Unexpected Unreadable(const std::string& why) {
    return UnsoundImage(fmt::format("its zip data cannot be read: {}", why));
}

// One file's entry in the central directory, the fields we use.
struct Entry {
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t localOffset = 0;
    std::string_view name;
    bool link = false;
};

// The end record, found from the back: a comment of up to 64 KiB may follow it.
std::optional<std::size_t> FindEndRecord(std::span<const std::uint8_t> zip) {
    // Without this test the subtraction below would wrap on a short file.
    if (zip.size() < kEndBytes) return std::nullopt;
    const std::size_t last = zip.size() - kEndBytes;
    const std::size_t first = last > kMaxComment ? last - kMaxComment : 0;
    // The comparison uses the value before the decrement, so the body sees `last` down to `first`,
    // both included, even when `first` is 0. A signature that turns up inside a comment is passed
    // over unless the comment length after it also fits.
    for (std::size_t at = last + 1; at-- > first;)
        if (ReadLe32(zip, at) == kEndRecord && ReadLe16(zip, at + 20) <= zip.size() - at - kEndBytes) return at;
    return std::nullopt;
}

// The central directory's entry at `offset`, and where the next begins.
std::optional<Entry> ReadEntry(std::span<const std::uint8_t> zip, std::size_t& offset) {
    if (ReadLe32(zip, offset) != kCentralHeader || zip.size() - offset < kCentralBytes) return std::nullopt;
    // These dereference unchecked, which the 46-byte test above allows: the furthest field, the 32
    // bits at 42, ends exactly at byte 46.
    const auto field16 = [&](std::size_t at) { return *ReadLe16(zip, offset + at); };
    const auto field32 = [&](std::size_t at) { return *ReadLe32(zip, offset + at); };
    Entry entry;
    entry.flags = field16(8);
    entry.method = field16(10);
    entry.crc = field32(16);
    entry.packedSize = field32(20);
    entry.size = field32(24);
    const std::size_t nameLength = field16(28), extraLength = field16(30), commentLength = field16(32);
    // The high byte of the field at 4 names the host that made the entry; for Unix, the high half
    // of the attributes at 38 is the file mode. A mode of 0120777 masked with 0170000 gives
    // 0120000, a symbolic link.
    entry.link = (field16(4) >> 8) == kUnixHost && ((field32(38) >> 16) & kFileType) == kSymlink;
    entry.localOffset = field32(42);
    const std::size_t length = kCentralBytes + nameLength + extraLength + commentLength;
    if (zip.size() - offset < length) return std::nullopt;
    entry.name = std::string_view(reinterpret_cast<const char*>(zip.data() + offset + kCentralBytes), nameLength);
    // Moved only once the whole entry is known to fit, past its name, extra field and comment, to
    // where the next entry starts.
    offset += length;
    return entry;
}

// What is not a disk image: a folder, a link, and the resource files a Mac
// adds beside every file it zips.
bool IsImageFile(const Entry& entry) {
    return !entry.link && !entry.name.ends_with('/') && !entry.name.starts_with("__MACOSX/");
}

Expected<std::vector<std::uint8_t>> Extract(std::span<const std::uint8_t> zip, const Entry& entry) {
    if (entry.flags & kEncrypted) return Unreadable("its file is encrypted");
    // In a zip64 archive this value in a 32-bit field means the real one is kept elsewhere, so it
    // must not be used as a size or offset.
    if (entry.packedSize == kZip64 || entry.size == kZip64 || entry.localOffset == kZip64)
        return Unreadable("it is a zip64 archive");
    if (entry.method != kStored && entry.method != kDeflated)
        return Unreadable(fmt::format("compression method {} is neither stored nor deflate", entry.method));
    // Refused on the declared size, before anything is unpacked.
    if (entry.size > kMaxInflatedBytes) return UnsoundImage(TooLargeWhenInflated());
    // The local header repeats the name and has an extra field of its own;
    // its sizes may be zeros followed by a data descriptor, so the central
    // directory's are the ones to use.
    const std::size_t local = entry.localOffset;
    if (ReadLe32(zip, local) != kLocalHeader || zip.size() - local < kLocalBytes)
        return Unreadable("its local header is missing");
    // The lengths come from the local header: at offset 0, a name of 8 bytes and an extra field of
    // 28 put the data at 30 + 8 + 28 = 66.
    const std::size_t start = local + kLocalBytes + *ReadLe16(zip, local + 26) + *ReadLe16(zip, local + 28);
    // The first test keeps the subtraction in the second from wrapping.
    if (start > zip.size() || zip.size() - start < entry.packedSize) return Unreadable("its file runs past its end");
    const std::span<const std::uint8_t> packed = zip.subspan(start, entry.packedSize);

    std::vector<std::uint8_t> bytes;
    if (entry.method == kStored) {
        bytes.assign(packed.begin(), packed.end());
    } else if (const Expected<Deflated> inflated = InflateRaw(packed, bytes, "zip"); !inflated) {
        return Fail(inflated.error());
    }
    // Applies to stored files too: one whose packed size differs from its declared size fails
    // here.
    if (bytes.size() != entry.size || Crc32(bytes) != entry.crc)
        return UnsoundImage("its zip data cannot be inflated: its CRC-32 or length does not match");
    return bytes;
}

// Each file entry of the central directory in turn, until `visit` says stop.
template <typename Visit>
Expected<void> EachFile(std::span<const std::uint8_t> zip, Visit visit) {
    const std::optional<std::size_t> end = FindEndRecord(zip);
    if (!end) return Unreadable("its central directory is missing");
    const std::uint16_t count = *ReadLe16(zip, *end + 10);
    const std::uint32_t size = *ReadLe32(zip, *end + 12);
    std::size_t offset = *ReadLe32(zip, *end + 16);
    // The directory has to end at or before the end record; comparing by subtraction avoids a sum
    // that could overflow.
    if (offset > *end || *end - offset < size) return Unreadable("its central directory lies outside it");
    // A count of zero visits nothing and still succeeds, so callers have to handle an archive with
    // no file.
    for (unsigned i = 0; i < count; ++i) {
        // The view stops at the end record, so no entry can reach into it. ReadEntry moves
        // `offset` on to the next entry.
        const std::optional<Entry> entry = ReadEntry(zip.first(*end), offset);
        if (!entry) return Unreadable("its central directory is damaged");
        // Entries that are not image files are passed over without reaching the visitor, so a
        // folder beside the one image does not count as a second file.
        if (IsImageFile(*entry) && !visit(*entry)) break;
    }
    return {};
}

} // namespace

bool IsZip(std::span<const std::uint8_t> start) {
    // These are kLocalHeader and kEndRecord as they lie in the file, low byte first; an archive
    // with no entries starts with its end record.
    return start.size() >= 4 && start[0] == 'P' && start[1] == 'K' &&
           ((start[2] == 3 && start[3] == 4) || (start[2] == 5 && start[3] == 6));
}

Expected<std::vector<std::uint8_t>> UnzipOneFile(std::span<const std::uint8_t> zip) {
    std::optional<Entry> found;
    bool several = false;
    if (Expected<void> walked = EachFile(zip,
                                         [&](const Entry& entry) {
                                             // Set before `found` is overwritten: false at the
                                             // first file, true at the second, which stops the
                                             // walk.
                                             several = found.has_value();
                                             found = entry;
                                             return !several;
                                         });
        !walked)
        return Fail(walked.error());
    if (several) return UnsoundImage("the zip archive holds more than one file; it should hold one disk image");
    if (!found) return UnsoundImage("the zip archive holds no file");
    return Extract(zip, *found);
}

Expected<std::vector<std::string>> ZipFileNames(std::span<const std::uint8_t> zip) {
    std::vector<std::string> names;
    if (Expected<void> walked = EachFile(zip,
                                         [&names](const Entry& entry) {
                                             // Copied into a string, so the names stay valid after
                                             // the archive's bytes are gone.
                                             names.emplace_back(entry.name);
                                             return true;
                                         });
        !walked)
        return Fail(walked.error());
    return names;
}

Expected<std::vector<std::uint8_t>> UnzipNamedFile(std::span<const std::uint8_t> zip, std::string_view name) {
    std::optional<Entry> found;
    if (Expected<void> walked = EachFile(zip,
                                         [&](const Entry& entry) {
                                             // Names must match byte for byte, case included, and
                                             // the first of several with the same name is taken.
                                             if (entry.name == name) found = entry;
                                             return !found;
                                         });
        !walked)
        return Fail(walked.error());
    if (!found) return UnsoundImage(fmt::format("the zip archive holds no file {}", name));
    return Extract(zip, *found);
}

} // namespace tembrix
