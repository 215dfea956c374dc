#pragma once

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

// A compressed file and what it held.
struct Inflated {
    std::string container; // "gzip" or "zip"
    std::vector<std::uint8_t> bytes;
};

// True when `start` begins a gzip stream or a zip archive.
bool IsCompressed(std::span<const std::uint8_t> start);

// The one file inside the gzip stream or zip archive `packed`, inflated in
// memory. DiskUnreadable, without a path, when it cannot be inflated, holds
// no file or more than one, or would pass kMaxInflatedBytes.
Expected<Inflated> Inflate(std::span<const std::uint8_t> packed);

} // namespace tembrix
