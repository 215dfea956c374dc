#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/expected.h"

namespace tembrix {

// True when `start` begins a gzip stream.
bool IsGzip(std::span<const std::uint8_t> start);

// What the gzip stream `packed` holds, its members one after another, each
// checked against its CRC-32 and length. DiskUnreadable when a header or the
// data is damaged or cut short, or it inflates past kMaxInflatedBytes.
Expected<std::vector<std::uint8_t>> InflateGzip(std::span<const std::uint8_t> packed);

} // namespace tembrix
