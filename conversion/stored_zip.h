#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tembrix {

struct ZipMember {
    std::string name; // plain ASCII, as our output names are
    std::span<const std::uint8_t> bytes;
};

// A zip archive holding `members` as they are (stored, not deflated: MIDI
// files are small and a disk's songs few), dated 1980-01-01 so that the same
// songs always make the same archive. Nothing when it would need zip64: more
// than 65535 members, or 4 GiB.
std::optional<std::vector<std::uint8_t>> StoredZip(std::span<const ZipMember> members);

} // namespace tembrix
