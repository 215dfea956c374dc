#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tembrix {

// Bounds-checked little-endian reads: a field that does not lie wholly inside
// `bytes` reads as nothing, never as stale data.
inline std::optional<std::uint8_t> ReadLe8(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset >= bytes.size()) return std::nullopt;
    return bytes[offset];
}

inline std::optional<std::uint16_t> ReadLe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 2) return std::nullopt;
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::optional<std::uint32_t> ReadLe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

} // namespace tembrix
