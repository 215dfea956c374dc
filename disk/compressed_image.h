#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disk/bounded_inflate.h"
#include "engine/expected.h"

namespace tembrix {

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
