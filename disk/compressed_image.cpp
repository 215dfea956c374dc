/*
 * Unpacks a gzip stream or a one-file zip held in memory, with libarchive doing the decoding. The
 * first bytes choose the container, which decides the libarchive readers enabled, and one loop
 * then serves both: step to an entry, pass over what is not a candidate, and append its data chunk
 * by chunk. Failures leave at once with a reason that carries libarchive's own text where it has
 * one, and the handle is freed on every return path.
 */
#include "disk/compressed_image.h"

#include <memory>
#include <string_view>

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include "disk/sector_image.h"

namespace tembrix {

namespace {

struct ArchiveCloser {
    void operator()(archive* handle) const { archive_read_free(handle); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveCloser>;

bool IsGzip(std::span<const std::uint8_t> start) {
    return start.size() >= 2 && start[0] == 0x1F && start[1] == 0x8B;
}

// Besides a local file header (3, 4), the end record that opens an empty archive (5, 6) counts as
// zip.
bool IsZip(std::span<const std::uint8_t> start) {
    return start.size() >= 4 && start[0] == 'P' && start[1] == 'K' &&
           ((start[2] == 3 && start[3] == 4) || (start[2] == 5 && start[3] == 6));
}

std::string ArchiveReason(archive* handle) {
    const char* text = archive_error_string(handle);
    return text ? text : "unknown error";
}

// Files a Mac adds to every zip it makes, beside the one that was asked for.
bool IsMacResourceFork(std::string_view path) {
    return path.starts_with("__MACOSX/");
}

} // namespace

bool IsCompressed(std::span<const std::uint8_t> start) {
    return IsGzip(start) || IsZip(start);
}

Expected<Inflated> Inflate(std::span<const std::uint8_t> packed) {
    Inflated result;
    const bool zip = IsZip(packed);
    if (!zip && !IsGzip(packed)) return UnsoundImage("it is neither gzip nor zip");
    result.container = zip ? "zip" : "gzip";
    ArchiveHandle handle(archive_read_new());
    if (!handle) return UnsoundImage("no memory to inflate it");
    if (zip) {
        archive_read_support_format_zip(handle.get());
    } else {
        archive_read_support_filter_gzip(handle.get());
        // The raw format presents the whole decompressed stream as a single entry, so the entry
        // loop also works for gzip.
        archive_read_support_format_raw(handle.get());
    }
    if (archive_read_open_memory(handle.get(), packed.data(), packed.size()) != ARCHIVE_OK)
        return UnsoundImage(
            fmt::format("its {} data cannot be read: {}", result.container, ArchiveReason(handle.get())));

    unsigned files = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(handle.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        // A warning still leaves a usable entry, so only worse statuses end the work.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return UnsoundImage(
                fmt::format("its {} data cannot be read: {}", result.container, ArchiveReason(handle.get())));
        const char* path = archive_entry_pathname(entry);
        // Skipped entries are not counted, so a zip with a folder, one image and its `__MACOSX/`
        // companion still passes as one file.
        if (zip && (archive_entry_filetype(entry) != AE_IFREG || IsMacResourceFork(path ? path : ""))) continue;
        if (++files > 1) return UnsoundImage("the zip archive holds more than one file; it should hold one disk image");
        std::uint8_t chunk[64 * 1024];
        for (;;) {
            const la_ssize_t got = archive_read_data(handle.get(), chunk, sizeof chunk);
            if (got < 0)
                return UnsoundImage(
                    fmt::format("its {} data cannot be inflated: {}", result.container, ArchiveReason(handle.get())));
            if (got == 0) break;
            // Tested before the append, so `result.bytes` never grows past the limit, whatever
            // size the archive declares.
            if (result.bytes.size() + static_cast<std::size_t>(got) > kMaxInflatedBytes)
                return UnsoundImage(fmt::format("it inflates to more than {} MiB, more than the image of a floppy",
                                                kMaxInflatedBytes >> 20));
            result.bytes.insert(result.bytes.end(), chunk, chunk + got);
        }
    }
    if (files == 0) return UnsoundImage(fmt::format("the {} archive holds no file", result.container));
    return result;
}

} // namespace tembrix
