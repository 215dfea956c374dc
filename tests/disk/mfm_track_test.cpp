// The MFM decoder over tracks our own encoder wrote, patched where a
// decoder could be misled.
#include <gtest/gtest.h>

#include "disk/crc16.h"
#include "disk/mfm_track.h"
#include "tests/support/mfm_encoder.h"

namespace tembrix {
namespace {

PackedCells Packed(const std::vector<std::uint8_t>& cells) {
    PackedCells packed;
    for (const std::uint8_t cell : cells) packed.Append(cell ? 0x80 : 0x00, 1);
    return packed;
}

void PutCells(std::vector<std::uint8_t>& cells, std::size_t at, std::uint16_t pattern) {
    for (int bit = 15; bit >= 0; --bit) cells.at(at++) = (pattern >> bit) & 1;
}

// Cylinder 20, head 0, sector 8, size code 2 has the ID CRC A1 A1: its CRC
// bytes may be written as sync cells and still read as sound. With the gap
// byte after them a sync too, and the next one a data mark, the ID field
// ends in three syncs and a mark; a search that looked inside the field it
// had just read would take what follows for the sector's data.
TEST(MfmTrack, ReadsNoSyncInsideAnIdFieldItHasRead) {
    std::vector<std::uint8_t> bytes(512);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    const MfmTrackLayout layout;
    EncodedMfmTrack track = EncodeMfmTrackWithPlaces({20, 0, {{8, 2, bytes}}}, layout);
    // Before the data: its 12 zeros, three syncs and mark, the gap, the ID's CRC.
    const std::size_t crcAt = track.dataAt.at(0).second - 16 * 16 - layout.gap2 * 16 - 2 * 16;
    for (std::size_t i = 0; i < 3; ++i) PutCells(track.cells, crcAt + 16 * i, 0x4489);
    PutCells(track.cells, crcAt + 48, 0x5545); // FB after a data bit of 1

    const auto sectors = DecodeMfmTrack(Packed(track.cells));
    ASSERT_EQ(sectors.size(), 1u);
    EXPECT_EQ(sectors[0].cylinder, 20);
    EXPECT_EQ(sectors[0].number, 8);
    EXPECT_TRUE(sectors[0].crcOk);
    EXPECT_EQ(sectors[0].bytes, bytes);
}

// Fields are checked several bytes at a time; every length of the last few
// must agree with the CRC taken a bit at a time.
TEST(MfmTrack, ChecksAFieldOfAnyLengthAsTheBitwiseCrcDoes) {
    for (const std::size_t size : {0, 1, 2, 3, 4, 5, 6, 7, 9, 128, 511, 512, 1024}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + size);
        const std::uint16_t crc = CrcCcitt(bytes, CrcCcitt(std::array<std::uint8_t, 4>{0xA1, 0xA1, 0xA1, 0xFB}));
        EXPECT_TRUE(MfmDataCrcMatches(0xFB, bytes, crc)) << size;
        EXPECT_FALSE(MfmDataCrcMatches(0xFB, bytes, static_cast<std::uint16_t>(crc ^ 0x0100))) << size;
        EXPECT_FALSE(MfmDataCrcMatches(0xF8, bytes, crc)) << size;
    }
}

// A track is laid out turn after turn so that a field across the index
// reads straight on; a turn that ends inside a byte shifts every byte of
// the next one.
TEST(MfmTrack, ReadsASectorAcrossTheIndexWhereverInAByteTheTurnEnds) {
    FixtureTrack fixture{3, 1, {}};
    for (std::uint8_t number = 1; number <= 9; ++number) {
        std::vector<std::uint8_t> bytes(512);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * number + 11);
        fixture.sectors.push_back({number, 2, bytes});
    }
    // The middle of sector 5's data at the index.
    const std::size_t middle = EncodeMfmTrackWithPlaces(fixture).dataAt.at(4).second + 256 * 16;
    for (std::size_t extra = 0; extra < 8; ++extra) {
        const MfmTrackLayout layout{.cells = 100'000 + extra, .turn = middle};
        const auto sectors = DecodeMfmTrack(Packed(EncodeMfmTrack(fixture, layout)));
        ASSERT_EQ(sectors.size(), 9u) << extra;
        for (const MfmSector& sector : sectors) {
            EXPECT_TRUE(sector.crcOk) << extra << " " << int{sector.number};
            EXPECT_EQ(sector.bytes, fixture.sectors.at(sector.number - 1u).bytes) << extra;
        }
    }
}

} // namespace
} // namespace tembrix
