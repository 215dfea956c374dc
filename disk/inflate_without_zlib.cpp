// The disk layer's inflater where the build has no zlib (the page).
#include <array>

#include "disk/bounded_inflate.h"
#include "disk/inflater.h"

namespace tembrix {

namespace {

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

} // namespace

Expected<Deflated> InflateRaw(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out,
                              const std::string& container) {
    return InflateRawWithoutZlib(packed, out, container);
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace tembrix
