/*
 * Packs byte vectors in memory with zlib, as one gzip stream or as a zip archive. For an archive,
 * each entry's header, path and bytes go straight to the output while its directory record gathers
 * in a second buffer, which is joined on after the last entry and followed by the end record. That
 * order means the offsets a record quotes are already known when it is written. A zlib failure
 * throws std::runtime_error.
 */
#include "tests/support/archive_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace tembrix {

namespace {

using Bytes = std::vector<std::uint8_t>;

// zlib's deflate: a gzip stream with `windowBits` 31, raw deflate with -15.
Bytes Deflate(const Bytes& bytes, int windowBits) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // A single call with Z_FINISH needs room for the whole stream, and deflateBound gives the
    // worst case for this input size.
    Bytes out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32);
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    // Ended before the status check so that the throw leaks nothing; total_out can still be read
    // from z afterwards.
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    out.resize(z.total_out);
    return out;
}

void Le16(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first, so 0x04034B50 comes out as the bytes 50 4B 03 04.
void Le32(Bytes& out, std::size_t value) {
    Le16(out, value & 0xFFFF);
    Le16(out, (value >> 16) & 0xFFFF);
}

void Append(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

std::vector<std::uint8_t> Gzipped(const std::vector<std::uint8_t>& bytes) {
    return Deflate(bytes, 31);
}

std::vector<std::uint8_t> Zipped(const std::vector<ZipEntry>& entries) {
    // A DOS date packs year since 1980, month and day, so 0x21 is 1 January 1980. The 3 in the
    // high byte of kMadeOnUnix tells a reader to take the attributes as a Unix mode.
    constexpr std::size_t kVersion = 20, kStored = 0, kDeflated = 8, kDos1980 = 0x21, kMadeOnUnix = 0x0300 | kVersion;
    Bytes zip, directory;
    for (const ZipEntry& entry : entries) {
        const Bytes packed = entry.stored ? entry.bytes : Deflate(entry.bytes, -15);
        const std::size_t method = entry.stored ? kStored : kDeflated;
        // Taken over the bytes before packing, since a reader checks what it has unpacked.
        const std::size_t crc = crc32(0, entry.bytes.data(), static_cast<uInt>(entry.bytes.size()));
        const bool folder = entry.path.ends_with('/');
        // Noted before the local header is written, because the directory record has to point at
        // that header's first byte.
        const std::size_t offset = zip.size();
        Le32(zip, 0x04034B50);
        for (const std::size_t field : {kVersion, std::size_t{0}, kDeflated, std::size_t{0}, kDos1980})
            Le16(zip, field);
        Le32(zip, crc);
        Le32(zip, packed.size());
        Le32(zip, entry.bytes.size());
        Le16(zip, entry.path.size());
        Le16(zip, 0);
        Append(zip, entry.path);
        zip.insert(zip.end(), packed.begin(), packed.end());

        Le32(directory, 0x02014B50);
        for (const std::size_t field : {kMadeOnUnix, kVersion, std::size_t{0}, method, std::size_t{0}, kDos1980})
            Le16(directory, field);
        Le32(directory, crc);
        Le32(directory, packed.size());
        Le32(directory, entry.bytes.size());
        for (const std::size_t field :
             {entry.path.size(), std::size_t{0}, std::size_t{0}, std::size_t{0}, std::size_t{0}})
            Le16(directory, field);
        // The Unix mode sits in the upper 16 bits: a file's 0100644 is 0x81A4 and is stored as
        // 0x81A40000.
        Le32(directory, std::size_t{folder ? 040755u : 0100644u} << 16);
        Le32(directory, offset);
        Append(directory, entry.path);
    }
    const std::size_t directoryOffset = zip.size();
    zip.insert(zip.end(), directory.begin(), directory.end());
    Le32(zip, 0x06054B50);
    for (const std::size_t field : {std::size_t{0}, std::size_t{0}, entries.size(), entries.size()}) Le16(zip, field);
    Le32(zip, directory.size());
    Le32(zip, directoryOffset);
    Le16(zip, 0);
    return zip;
}

} // namespace tembrix
