/*
 * Tells gzip from zip by the opening bytes and passes the data to the matching inflater, so that
 * callers get plain bytes and the container's name either way.
 */
#include "disk/compressed_image.h"

#include <fmt/format.h>

#include "disk/bounded_inflate.h"
#include "disk/gzip_stream.h"
#include "disk/sector_image.h"
#include "disk/zip_archive.h"

namespace tembrix {

// Here rather than beside the inflater, which the page does without.
std::string TooLargeWhenInflated() {
    // The shift turns bytes into whole MiB: 8u << 20 prints as 8.
    return fmt::format("it inflates to more than {} MiB, more than the image of a floppy", kMaxInflatedBytes >> 20);
}

bool IsCompressed(std::span<const std::uint8_t> start) {
    return IsGzip(start) || IsZip(start);
}

Expected<Inflated> Inflate(std::span<const std::uint8_t> packed) {
    const bool zip = IsZip(packed);
    if (!zip && !IsGzip(packed)) return UnsoundImage("it is neither gzip nor zip");
    Expected<std::vector<std::uint8_t>> bytes = zip ? UnzipOneFile(packed) : InflateGzip(packed);
    // The inflater's error goes on unchanged, still without a path.
    if (!bytes) return Fail(bytes.error());
    return Inflated{zip ? "zip" : "gzip", std::move(*bytes)};
}

} // namespace tembrix
