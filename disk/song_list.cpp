/*
 * Writes the slot in at least two lowercase hex digits: 10 gives "tnb0000a.sng".
 */
#include "disk/song_list.h"

#include <cstdio>
#include <string>

namespace tembrix {

std::string SongFileName(int slotIndex) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(slotIndex));
    return std::string("tnb000") + digits + ".sng";
}

} // namespace tembrix
