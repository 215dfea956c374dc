/*
 * Writes fixture tracks as an ImageDisk file: the comment closed by 0x1A, then for each track a
 * header, its maps and one record per sector. The records follow the order of the numbering map,
 * which is how a reader tells whose data it has.
 */
#include "tests/support/imd_writer.h"

#include <algorithm>

namespace tembrix {

std::vector<std::uint8_t> WriteImd(const std::vector<FixtureTrack>& tracks, const ImdWriteOptions& options) {
    std::vector<std::uint8_t> file(options.comment.begin(), options.comment.end());
    file.push_back(0x1A);
    for (const FixtureTrack& track : tracks) {
        const auto count = static_cast<std::uint8_t>(track.sectors.size());
        file.push_back(5);
        file.push_back(track.cylinder);
        // The two high bits announce the cylinder and head maps, so they must be set exactly when
        // those are written below.
        file.push_back(static_cast<std::uint8_t>(track.head | (options.maps ? 0xC0 : 0)));
        file.push_back(count);
        file.push_back(track.sectors.empty() ? 2 : track.sectors.front().sizeCode);
        for (const FixtureSector& sector : track.sectors) file.push_back(sector.number);
        if (options.maps) {
            file.insert(file.end(), count, track.cylinder);
            file.insert(file.end(), count, track.head);
        }
        for (const FixtureSector& sector : track.sectors) {
            if (sector.harm == SectorHarm::Removed) {
                // A removed sector keeps its place in the count and the numbering map, but has no
                // data after this byte.
                file.push_back(0);
                continue;
            }
            std::vector<std::uint8_t> bytes = sector.bytes;
            const bool harmed = sector.harm != SectorHarm::None;
            // Done on a copy and before the test for one repeated byte, since the flipped bit
            // makes a uniform sector mixed, which is then stored in full.
            if (sector.harm == SectorHarm::FlipDataBit) bytes.at(bytes.size() / 2) ^= 0x08;
            const bool uniform = std::all_of(bytes.begin(), bytes.end(), [&](std::uint8_t b) { return b == bytes[0]; });
            const std::uint8_t type = harmed ? 5 : 1;
            if (options.fillRecords && uniform) {
                // A fill record's type is one above its full form, 2 for 1 and 6 for 5, and a
                // single byte follows.
                file.push_back(static_cast<std::uint8_t>(type + 1));
                file.push_back(bytes[0]);
            } else {
                file.push_back(type);
                file.insert(file.end(), bytes.begin(), bytes.end());
            }
        }
    }
    return file;
}

} // namespace tembrix
