/*
 * Computes CRC-32 sums and unpacks raw deflate data with zlib under a fixed output limit.
 * InflateRaw grows the output by up to one chunk per round and stops at the end of the stream, at
 * an error or once the limit is passed, so a small input cannot fill memory.
 */
#include "disk/bounded_inflate.h"

#include <zlib.h>

#include <algorithm>

#include <fmt/format.h>

#include "disk/sector_image.h"

namespace tembrix {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

struct InflateStream {
    z_stream z{};
    // Set only after inflateInit2 succeeds; from then on every return path frees zlib's state
    // through the destructor.
    bool open = false;
    ~InflateStream() {
        if (open) inflateEnd(&z);
    }
};

Unexpected CannotInflate(const std::string& container, const std::string& why) {
    return UnsoundImage(fmt::format("its {} data cannot be inflated: {}", container, why));
}

} // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt at a time.
    while (!bytes.empty()) {
        const std::size_t step = std::min<std::size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, bytes.data(), static_cast<uInt>(step));
        bytes = bytes.subspan(step);
    }
    return static_cast<std::uint32_t>(crc);
}

Expected<Deflated> InflateRaw(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out,
                              const std::string& container) {
    InflateStream stream;
    // Negative window bits mean bare deflate data, without a zlib or gzip header or checksum.
    if (inflateInit2(&stream.z, -MAX_WBITS) != Z_OK) return UnsoundImage("no memory to inflate it");
    stream.open = true;
    // Packed data of any size is fed whole: what bounds the work is the output.
    const std::size_t fed = std::min<std::size_t>(packed.size(), 1u << 30);
    stream.z.next_in = const_cast<Bytef*>(packed.data());
    stream.z.avail_in = static_cast<uInt>(fed);
    for (;;) {
        // Bytes already in `out` are kept and count towards the limit.
        const std::size_t before = out.size();
        if (before >= kMaxInflatedBytes + 1) return UnsoundImage(TooLargeWhenInflated());
        // One byte past the bound is room enough to see that the data goes on.
        const std::size_t room = std::min<std::size_t>(kChunk, kMaxInflatedBytes + 1 - before);
        out.resize(before + room);
        // Set anew each round, since the resize may have moved the buffer.
        stream.z.next_out = out.data() + before;
        stream.z.avail_out = static_cast<uInt>(room);
        const int status = inflate(&stream.z, Z_NO_FLUSH);
        out.resize(before + room - stream.z.avail_out);
        if (out.size() > kMaxInflatedBytes) return UnsoundImage(TooLargeWhenInflated());
        // Tells how many packed bytes were used, so whatever follows the stream can be found.
        if (status == Z_STREAM_END) return Deflated{fed - stream.z.avail_in};
        if (status == Z_DATA_ERROR)
            return CannotInflate(container, stream.z.msg ? stream.z.msg : "its deflate data is damaged");
        if (status == Z_MEM_ERROR) return UnsoundImage("no memory to inflate it");
        // Input used up with output room to spare means the stream was cut short.
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.z.avail_in == 0 && stream.z.avail_out != 0))
            return CannotInflate(container, "it ends early");
        if (status != Z_OK) return CannotInflate(container, fmt::format("zlib status {}", status));
    }
}

} // namespace tembrix
