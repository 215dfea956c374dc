#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/track_fixture.h"

namespace tembrix {

struct ImdWriteOptions {
    std::string comment = "IMD 1.18: 01/04/1989 12:00:00\r\nTembrix fixture\r\n";
    bool fillRecords = true; // a sector of one repeated byte as a "compressed" record
    bool maps = false;       // cylinder and head maps after the numbering map
};

// An ImageDisk file of `tracks`, mode 5 (250 kbit/s MFM), each track's size
// code from its first sector. A harmed sector is written with a data error
// record (bytes as harmed), a removed one as "unavailable".
std::vector<std::uint8_t> WriteImd(const std::vector<FixtureTrack>& tracks, const ImdWriteOptions& options = {});

} // namespace tembrix
