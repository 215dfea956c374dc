#include "disk/mfm_track.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "disk/crc16.h"

namespace tembrix {

namespace {

// Three A1 bytes with a clock bit missing: no run of data encodes to it.
constexpr std::uint64_t kSyncCells = 0x448944894489;
constexpr std::uint16_t kSyncWord = 0x4489;
constexpr std::size_t kSyncLength = 48;
constexpr std::size_t kByteCells = 16;
constexpr std::uint8_t kIdMark = 0xFE;
constexpr std::uint8_t kDataMark = 0xFB;
constexpr std::uint8_t kDeletedDataMark = 0xF8;
constexpr std::uint8_t kNoRotation = 0xFF;
// IBM leaves 34 bytes between an ID field and its data mark; formatters
// that leave more than this have lost the sector's data field.
constexpr std::size_t kMaxIdToDataCells = 80 * kByteCells;
// Furthest a field is read past the second turn of a track: its ID near the
// end of the first turn, the gap and a sync.
constexpr std::size_t kSlackCells = 2048;

// For each 16 cells, how far into the sync word's period they start, when
// they are a piece of a run of syncs: every sync holds such a piece at the
// first whole byte of its cells, so only bytes need looking at, not cells.
const std::array<std::uint8_t, 65536>& SyncRotations() {
    static const auto table = [] {
        std::array<std::uint8_t, 65536> rotations;
        rotations.fill(kNoRotation);
        for (unsigned o = 0; o < 16; ++o)
            rotations[static_cast<std::uint16_t>(kSyncWord << o | kSyncWord >> (16 - o))] =
                static_cast<std::uint8_t>(o);
        return rotations;
    }();
    return table;
}

// The data bits of eight cells, every second one from the second.
const std::array<std::uint8_t, 256>& DataBitsOfCells() {
    static const auto table = [] {
        std::array<std::uint8_t, 256> bits{};
        for (unsigned cells = 0; cells < 256; ++cells)
            bits[cells] = static_cast<std::uint8_t>((cells >> 3 & 0x08) | (cells >> 2 & 0x04) | (cells >> 1 & 0x02) |
                                                    (cells & 0x01));
        return bits;
    }();
    return table;
}

// The cells of a track laid out twice and a little more, so that a field
// across the index reads straight on.
class CircularCells {
public:
    explicit CircularCells(const PackedCells& cells) : turn_(cells.count) {
        // Whole turns, as many as reach past the slack.
        const std::size_t turns = (2 * turn_ + kSlackCells + turn_ - 1) / turn_;
        const std::size_t held = turns * turn_;
        cellsHeld_ = (held + 7) / 8 * 8;
        bytes_.assign(cellsHeld_ / 8 + 8, 0); // so that any read of 57 cells stays inside
        const std::size_t whole = turn_ / 8;
        const unsigned part = turn_ % 8;
        // Its last cells with those past the turn cleared.
        const auto tail = static_cast<std::uint8_t>(part == 0 ? 0 : cells.bytes[whole] & (0xFF00 >> part));
        for (std::size_t t = 0; t < turns; ++t) {
            const std::size_t at = t * turn_;
            std::uint8_t* to = bytes_.data() + at / 8;
            const unsigned shift = at % 8;
            if (shift == 0) {
                std::memcpy(to, cells.bytes.data(), whole);
                if (part != 0) to[whole] = tail;
                continue;
            }
            // The first byte already holds the turn before's last cells.
            for (std::size_t i = 0; i < whole; ++i) {
                to[i] = static_cast<std::uint8_t>(to[i] | cells.bytes[i] >> shift);
                to[i + 1] = static_cast<std::uint8_t>(cells.bytes[i] << (8 - shift));
            }
            if (part != 0) {
                to[whole] = static_cast<std::uint8_t>(to[whole] | tail >> shift);
                to[whole + 1] = static_cast<std::uint8_t>(tail << (8 - shift));
            }
        }
    }

    std::size_t Turn() const { return turn_; }
    // True when `cells` cells from `at` are held.
    bool Holds(std::size_t at, std::size_t cells) const { return at + cells <= cellsHeld_; }

    // Up to 57 cells from `at`, the first the most significant.
    std::uint64_t Cells(std::size_t at, unsigned count) const {
        const std::uint8_t* b = bytes_.data() + at / 8;
        const std::uint64_t word = std::uint64_t{b[0]} << 56 | std::uint64_t{b[1]} << 48 | std::uint64_t{b[2]} << 40 |
                                   std::uint64_t{b[3]} << 32 | std::uint64_t{b[4]} << 24 | std::uint64_t{b[5]} << 16 |
                                   std::uint64_t{b[6]} << 8 | b[7];
        return (word << (at % 8)) >> (64 - count);
    }

    // The byte whose 16 cells start at `at`: every second cell is a data bit.
    std::uint8_t Byte(std::size_t at) const {
        const auto cells = static_cast<unsigned>(Cells(at, 16));
        const auto& bits = DataBitsOfCells();
        return static_cast<std::uint8_t>(bits[cells >> 8] << 4 | bits[cells & 0xFF]);
    }

    // A field's bytes: their cells lie at one offset within the stored
    // bytes, so each needs three of them.
    void Bytes(std::size_t at, std::span<std::uint8_t> out) const {
        const std::uint8_t* b = bytes_.data() + at / 8;
        const unsigned shift = at % 8;
        const auto& bits = DataBitsOfCells();
        for (std::size_t i = 0; i < out.size(); ++i, b += 2) {
            const auto cells =
                static_cast<unsigned>((std::uint32_t{b[0]} << 16 | std::uint32_t{b[1]} << 8 | b[2]) >> (8 - shift));
            out[i] = static_cast<std::uint8_t>(bits[cells >> 8 & 0xFF] << 4 | bits[cells & 0xFF]);
        }
    }

private:
    std::size_t turn_;
    std::size_t cellsHeld_ = 0;
    std::vector<std::uint8_t> bytes_;
};

// The CRC of a field after its sync and mark, with its own CRC bytes: 0 when sound.
// CRC-CCITT four bytes at a time: a flux image's revolutions check every
// sector several times over. slice[k][v] is what byte v does to the CRC
// with k bytes of zeros after it.
std::uint16_t FastCrc(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
    static const auto slice = [] {
        std::array<std::array<std::uint16_t, 256>, 4> tables{};
        for (unsigned byte = 0; byte < 256; ++byte)
            tables[0][byte] = CrcCcitt(std::array<std::uint8_t, 1>{static_cast<std::uint8_t>(byte)}, 0);
        for (unsigned k = 1; k < 4; ++k)
            for (unsigned byte = 0; byte < 256; ++byte) {
                const std::uint16_t before = tables[k - 1][byte];
                tables[k][byte] = static_cast<std::uint16_t>(before << 8 ^ tables[0][before >> 8]);
            }
        return tables;
    }();
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        const unsigned mixed = crc ^ (unsigned{bytes[i]} << 8 | bytes[i + 1]);
        crc = static_cast<std::uint16_t>(slice[3][mixed >> 8] ^ slice[2][mixed & 0xFF] ^ slice[1][bytes[i + 2]] ^
                                         slice[0][bytes[i + 3]]);
    }
    for (; i < bytes.size(); ++i) crc = static_cast<std::uint16_t>(crc << 8 ^ slice[0][(crc >> 8 ^ bytes[i]) & 0xFF]);
    return crc;
}

std::uint16_t FieldCrc(std::uint8_t mark, std::span<const std::uint8_t> field) {
    const std::array<std::uint8_t, 4> head{0xA1, 0xA1, 0xA1, mark};
    return FastCrc(field, CrcCcitt(head));
}

struct PendingId {
    std::array<std::uint8_t, 6> field{}; // cylinder, head, number, size code, CRC
    std::size_t end = 0;                 // the cell after it
    bool valid = false;
};

} // namespace

void PackedCells::Append(std::uint8_t byte, unsigned cells) {
    const unsigned used = count % 8;
    if (used == 0) bytes.push_back(0);
    bytes.back() = static_cast<std::uint8_t>(bytes.back() | byte >> used);
    if (used + cells > 8) bytes.push_back(static_cast<std::uint8_t>(byte << (8 - used)));
    count += cells;
    // Cells past `count` in the last byte stay clear for the next append.
    if (count % 8 != 0) bytes.back() = static_cast<std::uint8_t>(bytes.back() & (0xFF00 >> (count % 8)));
}

bool MfmDataCrcMatches(std::uint8_t mark, std::span<const std::uint8_t> bytes, std::uint16_t crc) {
    const std::array<std::uint8_t, 4> head{0xA1, 0xA1, 0xA1, mark};
    return FastCrc(bytes, CrcCcitt(head)) == crc;
}

std::vector<MfmSector> DecodeMfmTrack(const PackedCells& packed) {
    std::vector<MfmSector> found;
    if (packed.count < kSyncLength + kByteCells) return found;
    const CircularCells cells(packed);
    const std::size_t n = cells.Turn();
    const auto& rotations = SyncRotations();
    PendingId id;
    // Syncs that start in the first turn, and the data field of an ID read
    // near the end of it, which lies in the next turn.
    std::size_t limit = n;
    std::size_t next = 0; // syncs start no earlier: what lies before was read
    for (std::size_t byteAt = 0; byteAt < limit + 8;) {
        const std::size_t here = byteAt;
        byteAt += 8;
        const std::uint8_t o = rotations[static_cast<std::size_t>(cells.Cells(here, 16))];
        if (o >= 8 || here < o || here - o < next || here - o >= limit) continue;
        const std::size_t start = here - o;
        if (cells.Cells(start, kSyncLength) != kSyncCells) continue;
        const std::size_t markAt = start + kSyncLength;
        const std::uint8_t mark = cells.Byte(markAt);
        next = start + 1;
        if (mark == kIdMark && start < n) {
            cells.Bytes(markAt + kByteCells, id.field);
            id.valid = FieldCrc(mark, id.field) == 0 && id.field[3] <= kMaxMfmSizeCode;
            if (!id.valid) continue;
            id.end = markAt + kByteCells * (1 + id.field.size());
            limit = std::max(limit, id.end + kMaxIdToDataCells + 1);
            next = id.end;
        } else if ((mark == kDataMark || mark == kDeletedDataMark) && id.valid && start <= id.end + kMaxIdToDataCells) {
            id.valid = false;
            const std::size_t size = std::size_t{128} << id.field[3];
            const std::size_t end = markAt + kByteCells * (1 + size + 2);
            if (end - start > n || !cells.Holds(markAt, end - markAt))
                continue; // longer than the track: it would overlap itself
            std::vector<std::uint8_t> field(size + 2);
            cells.Bytes(markAt + kByteCells, field);
            MfmSector sector{id.field[0],
                             id.field[1],
                             id.field[2],
                             id.field[3],
                             FieldCrc(mark, field) == 0,
                             mark,
                             static_cast<std::uint16_t>(field[size] << 8 | field[size + 1]),
                             {}};
            field.resize(size);
            sector.bytes = std::move(field);
            found.push_back(std::move(sector));
            next = end;
        } else {
            continue;
        }
        byteAt = std::max(byteAt, next / 8 * 8); // on to the byte holding `next`
    }
    return found;
}

} // namespace tembrix
