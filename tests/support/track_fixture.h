#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tembrix {

// What a fixture does to one sector on its way into a track image.
enum class SectorHarm {
    None,
    FlipDataBit, // one bit of its data field turned, its CRC left as it was
    DataError,   // flagged by the imager as read with an error (IMD, TD0)
    Removed,     // not on the track at all
};

// One sector of a fixture track, as its ID field will name it.
struct FixtureSector {
    std::uint8_t number = 1;
    std::uint8_t sizeCode = 2;
    std::vector<std::uint8_t> bytes;
    SectorHarm harm = SectorHarm::None;
};

// One track of a fixture, its sectors in the order the track holds them.
struct FixtureTrack {
    std::uint8_t cylinder = 0;
    std::uint8_t head = 0;
    std::vector<FixtureSector> sectors;
    // What its sectors' ID fields name, where not the track itself (an imager that filed a track in the wrong place).
    std::optional<std::uint8_t> idCylinder{};
    std::optional<std::uint8_t> idHead{};
};

// The tracks of the raw image `raw`, cut into 512-byte sectors of
// `sectorsPerTrack` per track and `heads` heads, cylinder by cylinder; each
// track holds its sectors in the order 1, 1 + interleave, ... (mod the count).
std::vector<FixtureTrack> TracksOfRawImage(const std::vector<std::uint8_t>& raw, unsigned heads,
                                           unsigned sectorsPerTrack, unsigned interleave = 1);

// The sector `number` of the track on `cylinder` and `head`; throws when there is none.
FixtureSector& SectorOf(std::vector<FixtureTrack>& tracks, unsigned cylinder, unsigned head, unsigned number);

// A CRC-16 taken bit by bit in the plain way, apart from the readers' own:
// 0x1021 from 0xFFFF guards MFM fields, 0xA097 from 0 Teledisk's records.
std::uint16_t PlainCrc16(const std::vector<std::uint8_t>& bytes, std::uint16_t polynomial, std::uint16_t initial);

} // namespace tembrix
