/*
 * Cuts a raw image into fixture tracks, finds a sector in them so that a test can change it, and
 * computes a reference CRC-16. Each function works from its arguments alone.
 */
#include "tests/support/track_fixture.h"

#include <algorithm>
#include <stdexcept>

namespace tembrix {

std::vector<FixtureTrack> TracksOfRawImage(const std::vector<std::uint8_t>& raw, unsigned heads,
                                           unsigned sectorsPerTrack, unsigned interleave) {
    constexpr std::size_t kSectorBytes = 512;
    const std::size_t trackBytes = kSectorBytes * sectorsPerTrack;
    // Neither heads nor sectorsPerTrack may be 0, as the remainder is taken by their product. An
    // empty image passes and yields no tracks.
    if (raw.size() % (trackBytes * heads) != 0)
        throw std::invalid_argument("the image is not a whole number of cylinders");
    std::vector<FixtureTrack> tracks;
    for (std::size_t track = 0; track * trackBytes < raw.size(); ++track) {
        FixtureTrack fixture{static_cast<std::uint8_t>(track / heads), static_cast<std::uint8_t>(track % heads), {}};
        std::vector<bool> placed(sectorsPerTrack, false);
        unsigned slot = 0;
        // When the step lands on a used slot, the next free one is taken: 9 sectors with
        // interleave 3 give 1 4 7 2 5 8 3 6 9.
        for (unsigned i = 0; i < sectorsPerTrack; ++i) {
            while (placed[slot]) slot = (slot + 1) % sectorsPerTrack;
            placed[slot] = true;
            const auto from = raw.begin() + static_cast<std::ptrdiff_t>(track * trackBytes + slot * kSectorBytes);
            fixture.sectors.push_back(
                {static_cast<std::uint8_t>(slot + 1), 2, std::vector<std::uint8_t>(from, from + kSectorBytes)});
            slot = (slot + interleave) % sectorsPerTrack;
        }
        tracks.push_back(std::move(fixture));
    }
    return tracks;
}

std::uint16_t PlainCrc16(const std::vector<std::uint8_t>& bytes, std::uint16_t polynomial, std::uint16_t initial) {
    std::uint32_t crc = initial;
    for (const std::uint8_t byte : bytes)
        for (int bit = 7; bit >= 0; --bit) {
            // Mixing the message bit with the outgoing top bit spares the 16 zero bits that plain
            // long division would append.
            const bool top = ((crc >> 15) & 1) != ((byte >> bit) & 1);
            crc = (crc << 1) & 0xFFFF;
            if (top) crc ^= polynomial;
        }
    return static_cast<std::uint16_t>(crc);
}

// The reference points into tracks and holds until the vectors there are resized or destroyed.
FixtureSector& SectorOf(std::vector<FixtureTrack>& tracks, unsigned cylinder, unsigned head, unsigned number) {
    for (FixtureTrack& track : tracks)
        if (track.cylinder == cylinder && track.head == head)
            for (FixtureSector& sector : track.sectors)
                if (sector.number == number) return sector;
    throw std::invalid_argument("no such sector in the fixture");
}

} // namespace tembrix
