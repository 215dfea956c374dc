/*
 * Builds a complete PNG file in memory. EncodePng writes the signature and then three chunks in
 * the order the format demands, header, pixels and end, with PutChunk framing each one and
 * Compressed supplying the pixel data as a single zlib stream.
 */
#include "sound/png_encoder.h"

#include <zlib.h>

#include <array>
#include <string_view>

namespace tembrix {

namespace {

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data, then the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    // Remembered after the length is written, because the CRC must not cover the length. For the
    // empty IEND chunk it covers just the four type bytes.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, &out[typeAt], static_cast<uInt>(out.size() - typeAt));
    PutBigEndian32(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> Compressed(const RasterImage& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.Width()) * 3;
    std::vector<std::uint8_t> raw;
    // One filter byte goes before each row: an image of 109 by 130 takes (327 + 1) * 130 = 42640
    // bytes.
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.Height()));
    for (int y = 0; y < image.Height(); ++y) {
        raw.push_back(0); // filter: none
        raw.insert(raw.end(), image.Row(y), image.Row(y) + rowBytes);
    }
    // The worst case goes in as the buffer's capacity; compress2 replaces it with the size used,
    // to which the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    packed.resize(size);
    return packed;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const RasterImage& image) {
    static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> png(kSignature.begin(), kSignature.end());
    std::vector<std::uint8_t> header;
    PutBigEndian32(header, static_cast<std::uint32_t>(image.Width()));
    PutBigEndian32(header, static_cast<std::uint32_t>(image.Height()));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter method, not interlaced
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", Compressed(image));
    PutChunk(png, "IEND", {});
    return png;
}

} // namespace tembrix
