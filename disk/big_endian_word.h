#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace tembrix {

// Eight bytes, the first the most significant, moved in one load or store
// where a loop over bytes would cost a flux track's inner loop dearly.
// Bounds are the caller's: these sit where they have been checked.
inline std::uint64_t LoadBe64(const std::uint8_t* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
    return value;
}

inline void StoreBe64(std::uint8_t* at, std::uint64_t value) {
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
    std::memcpy(at, &value, sizeof value);
}

} // namespace tembrix
