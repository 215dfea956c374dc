#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/expected.h"

namespace tembrix {

// No image of a floppy inflates past this (a 1.44M disk's HFE is 4 MiB with
// its spare tracks), so an archive that does is refused before it can take
// memory: a few kilobytes of zip may claim gigabytes.
inline constexpr std::uint64_t kMaxInflatedBytes = 8u << 20;

// One raw deflate stream from the front of `packed`, appended to `out`.
struct Deflated {
    std::size_t consumed = 0; // bytes of `packed` the stream took, to its final block
};

// Inflates the deflate stream at the front of `packed` onto `out`, refusing
// (DiskUnreadable, the reason as what `container`'s data says) a stream that
// ends early, is not deflate, or would make `out` pass kMaxInflatedBytes.
Expected<Deflated> InflateRaw(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out,
                              const std::string& container);

// The words for data that would pass kMaxInflatedBytes.
std::string TooLargeWhenInflated();

// zlib's CRC-32 of `bytes`.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

} // namespace tembrix
