#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tembrix {

// One slot of a directory file, as a fixture states it.
struct SlotRecord {
    int slotIndex = 0;
    std::uint16_t inUse = 1;
    // Stored as given, NUL-padded to 16 bytes; a name of 16 bytes has no NUL.
    std::string name;
};

// A directory file of 4,096 bytes with `slots` filled in and every other
// slot free.
std::vector<std::uint8_t> MakeDirectoryFile(const std::vector<SlotRecord>& slots);

} // namespace tembrix
