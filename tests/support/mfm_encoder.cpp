/*
 * Builds the bit cells of one MFM track, one byte of 0 or 1 per cell, sixteen cells to a data
 * byte. A single writer appends clock and data cells and remembers the last data bit, so fields
 * have to be written strictly in track order. Each sector goes out as an ID field and a data
 * field, after which the track is padded, cut to length and rotated. The recorded data positions
 * are moved by the same rotation.
 */
#include "tests/support/mfm_encoder.h"

#include <algorithm>
#include <stdexcept>

namespace tembrix {

namespace {

class CellWriter {
public:
    void Byte(std::uint8_t byte) {
        for (int bit = 7; bit >= 0; --bit) {
            const std::uint8_t data = (byte >> bit) & 1;
            cells.push_back(!previous_ && !data); // a clock cell only between two zeros
            cells.push_back(data);
            previous_ = data;
        }
    }
    void Bytes(std::uint8_t byte, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) Byte(byte);
    }
    // A1 or C2 written with one clock cell left out.
    void Sync(std::uint16_t pattern, std::uint8_t lastBit) {
        // The pattern already holds clock and data cells together, so it bypasses Byte, and
        // `lastBit` has to tell the next byte which data bit came last.
        for (int bit = 15; bit >= 0; --bit) cells.push_back((pattern >> bit) & 1);
        previous_ = lastBit;
    }

    std::vector<std::uint8_t> cells;

private:
    std::uint8_t previous_ = 0;
};

// Sync, mark and field with its CRC; `written` replaces the field's bytes
// after the CRC is taken, as a flipped bit on the disk would.
void Field(CellWriter& out, std::uint8_t mark, const std::vector<std::uint8_t>& field,
           const std::vector<std::uint8_t>& written) {
    out.Bytes(0x00, 12);
    for (int i = 0; i < 3; ++i) out.Sync(0x4489, 1);
    // The CRC also covers the three A1 syncs and the mark, so they stand before the field here.
    std::vector<std::uint8_t> guarded(4 + field.size(), 0xA1);
    guarded[3] = mark;
    std::copy(field.begin(), field.end(), guarded.begin() + 4);
    const std::uint16_t crc = PlainCrc16(guarded, 0x1021, 0xFFFF);
    out.Byte(mark);
    for (const std::uint8_t byte : written) out.Byte(byte);
    out.Byte(static_cast<std::uint8_t>(crc >> 8));
    out.Byte(static_cast<std::uint8_t>(crc & 0xFF));
}

} // namespace

std::vector<std::uint8_t> EncodeMfmTrack(const FixtureTrack& track, const MfmTrackLayout& layout) {
    return EncodeMfmTrackWithPlaces(track, layout).cells;
}

EncodedMfmTrack EncodeMfmTrackWithPlaces(const FixtureTrack& track, const MfmTrackLayout& layout) {
    EncodedMfmTrack encoded;
    CellWriter out;
    out.Bytes(0x4E, 80);
    out.Bytes(0x00, 12);
    for (int i = 0; i < 3; ++i) out.Sync(0x5224, 0);
    out.Byte(0xFC);
    out.Bytes(0x4E, 50);
    for (const FixtureSector& sector : track.sectors) {
        if (sector.harm == SectorHarm::Removed) continue;
        const std::vector<std::uint8_t> id = {track.idCylinder.value_or(track.cylinder),
                                              track.idHead.value_or(track.head), sector.number, sector.sizeCode};
        Field(out, 0xFE, id, id);
        out.Bytes(0x4E, layout.gap2);
        std::vector<std::uint8_t> written = sector.bytes;
        // MFM cells have no place for an imager's error flag, so DataError flips a bit here just
        // as FlipDataBit does.
        if (sector.harm != SectorHarm::None) written.at(written.size() / 2) ^= 0x08;
        // The data bytes follow 12 zeros, three syncs and the mark.
        encoded.dataAt.emplace_back(sector.number, out.cells.size() + 16 * 16);
        Field(out, 0xFB, sector.bytes, written);
        out.Bytes(0x4E, layout.gap3);
    }
    if (out.cells.size() > layout.cells) throw std::invalid_argument("the sectors do not fit on the track");
    while (out.cells.size() < layout.cells) out.Byte(0x4E);
    out.cells.resize(layout.cells);
    const std::size_t turn = layout.turn % layout.cells;
    std::rotate(out.cells.begin(), out.cells.begin() + static_cast<std::ptrdiff_t>(turn), out.cells.end());
    // A start before the turn wraps to the end: cell 500 with a turn of 1,000 in 100,000 cells
    // becomes 99,500.
    for (auto& [number, at] : encoded.dataAt) at = (at + layout.cells - turn) % layout.cells;
    encoded.cells = std::move(out.cells);
    return encoded;
}

} // namespace tembrix
