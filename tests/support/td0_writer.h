#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/track_fixture.h"

namespace tembrix {

struct Td0WriteOptions {
    bool advanced = false; // everything after the header packed ("td")
    std::string comment{}; // a comment block when not empty
};

// A Teledisk file of `tracks`: a sector of one repeated pair of bytes as a
// pattern block, runs as run-length blocks, the rest raw. A sector whose
// data bit is flipped keeps the CRC of its bytes before; one flagged with a
// data error carries the flag; a removed one is not listed.
std::vector<std::uint8_t> WriteTd0(const std::vector<FixtureTrack>& tracks, const Td0WriteOptions& options = {});

// The CRC Teledisk keeps of its records.
std::uint16_t TelediskCrc(const std::vector<std::uint8_t>& bytes);

} // namespace tembrix
