/*
 * Hashes converted bytes and throws when a hash differs from its pinned value.
 */
#include "bench/pinned_output.h"

#include <stdexcept>

#include <fmt/format.h>

namespace tembrix {

std::uint64_t Checksum(std::span<const std::uint8_t> bytes, std::uint64_t hash) {
    // The product wraps modulo 2^64; an empty span returns `hash` unchanged.
    for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3;
    return hash;
}

void RequirePinned(const std::string& what, std::uint64_t found, std::uint64_t pinned) {
    if (found != pinned)
        throw std::runtime_error(fmt::format(
            "{} converts to other bytes than pinned: checksum {:#018x}, pinned {:#018x}", what, found, pinned));
}

} // namespace tembrix
