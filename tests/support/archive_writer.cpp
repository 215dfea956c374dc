/*
 * Builds gzip and zip data in memory with libarchive, for tests that need packed input. Both
 * public functions go through one writer, which picks the format, sizes a fixed output buffer,
 * writes each entry and trims the buffer to what was used. Any libarchive failure becomes an
 * exception.
 */
#include "tests/support/archive_writer.h"

#include <memory>
#include <stdexcept>

#include <archive.h>
#include <archive_entry.h>

namespace tembrix {

namespace {

// Lets unique_ptr free the handle on every way out, including a throw from Check.
struct WriterCloser {
    void operator()(archive* handle) const { archive_write_free(handle); }
};

// Warnings throw too, since anything but ARCHIVE_OK counts as failure. libarchive may have no
// message, hence the fallback text.
void Check(int status, archive* handle) {
    if (status != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(handle) ? archive_error_string(handle) : "archive error");
}

std::vector<std::uint8_t> Write(const std::vector<ZipEntry>& entries, bool zip) {
    std::unique_ptr<archive, WriterCloser> handle(archive_write_new());
    archive* a = handle.get();
    if (zip) {
        Check(archive_write_set_format_zip(a), a);
    } else {
        // The raw format adds no headers of its own and takes a single entry, so the result is
        // just the gzip stream of those bytes.
        Check(archive_write_add_filter_gzip(a), a);
        Check(archive_write_set_format_raw(a), a);
    }
    // The memory writer cannot grow its buffer, so there must be room for headers and for data
    // that does not shrink. One entry of 1000 bytes gets 65536 + 1000 + 1024 = 67560.
    std::size_t total = 1 << 16;
    for (const ZipEntry& entry : entries) total += entry.bytes.size() + 1024;
    std::vector<std::uint8_t> out(total);
    std::size_t used = 0;
    Check(archive_write_open_memory(a, out.data(), out.size(), &used), a);
    for (const ZipEntry& entry : entries) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> header(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(header.get(), entry.path.c_str());
        archive_entry_set_filetype(header.get(), AE_IFREG);
        archive_entry_set_perm(header.get(), 0644);
        // The size has to be set before the header is written.
        archive_entry_set_size(header.get(), static_cast<la_int64_t>(entry.bytes.size()));
        Check(archive_write_header(a, header.get()), a);
        if (archive_write_data(a, entry.bytes.data(), entry.bytes.size()) !=
            static_cast<la_ssize_t>(entry.bytes.size()))
            throw std::runtime_error("short archive write");
    }
    // Closing flushes what is still buffered and writes the zip directory, so `used` is final only
    // after this.
    Check(archive_write_close(a), a);
    out.resize(used);
    return out;
}

} // namespace

std::vector<std::uint8_t> Gzipped(const std::vector<std::uint8_t>& bytes) {
    return Write({{"image", bytes}}, false);
}

std::vector<std::uint8_t> Zipped(const std::vector<ZipEntry>& entries) {
    return Write(entries, true);
}

} // namespace tembrix
