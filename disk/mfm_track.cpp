#include "disk/mfm_track.h"

#include <algorithm>
#include <array>

#include "disk/crc16.h"

namespace tembrix {

namespace {

// Three A1 bytes with a clock bit missing: no run of data encodes to it.
constexpr std::uint64_t kSyncCells = 0x448944894489;
constexpr std::uint64_t kSyncMask = 0xFFFFFFFFFFFF;
constexpr std::size_t kSyncLength = 48;
constexpr std::size_t kByteCells = 16;
constexpr std::uint8_t kIdMark = 0xFE;
constexpr std::uint8_t kDataMark = 0xFB;
constexpr std::uint8_t kDeletedDataMark = 0xF8;
// IBM leaves 34 bytes between an ID field and its data mark; formatters
// that leave more than this have lost the sector's data field.
constexpr std::size_t kMaxIdToDataCells = 80 * kByteCells;

class CircularCells {
public:
    explicit CircularCells(std::span<const std::uint8_t> cells) : cells_(cells) {}

    std::size_t Size() const { return cells_.size(); }
    std::uint8_t Cell(std::size_t at) const { return cells_[at % cells_.size()] & 1; }

    // The byte whose 16 cells start at `at`: every second cell is a data bit.
    std::uint8_t Byte(std::size_t at) const
    {
        unsigned byte = 0;
        for (std::size_t bit = 0; bit < 8; ++bit)
            byte = byte << 1 | Cell(at + 2 * bit + 1);
        return static_cast<std::uint8_t>(byte);
    }

    void Bytes(std::size_t at, std::span<std::uint8_t> out) const
    {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = Byte(at + i * kByteCells);
    }

private:
    std::span<const std::uint8_t> cells_;
};

// The CRC of a field after its sync and mark, with its own CRC bytes: 0 when sound.
std::uint16_t FieldCrc(std::uint8_t mark, std::span<const std::uint8_t> field)
{
    const std::array<std::uint8_t, 4> head{0xA1, 0xA1, 0xA1, mark};
    return CrcCcitt(field, CrcCcitt(head));
}

struct PendingId {
    std::array<std::uint8_t, 6> field{}; // cylinder, head, number, size code, CRC
    std::size_t end = 0;                 // the cell after it
    bool valid = false;
};

} // namespace

std::vector<MfmSector> DecodeMfmTrack(std::span<const std::uint8_t> raw)
{
    std::vector<MfmSector> found;
    const CircularCells cells(raw);
    const std::size_t n = cells.Size();
    if (n < kSyncLength + kByteCells)
        return found;
    PendingId id;
    std::uint64_t window = 0;
    std::size_t filled = 0;
    // Syncs that start in the first turn, and the data field of an ID read
    // near the end of it, which lies in the next turn.
    std::size_t limit = n + kSyncLength - 1;
    for (std::size_t i = 0; i < limit; ++i) {
        window = (window << 1 | cells.Cell(i)) & kSyncMask;
        if (++filled < kSyncLength || window != kSyncCells)
            continue;
        const std::size_t start = i + 1 - kSyncLength;
        const std::size_t markAt = i + 1;
        const std::uint8_t mark = cells.Byte(markAt);
        if (mark == kIdMark && start < n) {
            cells.Bytes(markAt + kByteCells, id.field);
            id.valid = FieldCrc(mark, id.field) == 0 && id.field[3] <= kMaxMfmSizeCode;
            if (!id.valid)
                continue;
            id.end = markAt + kByteCells * (1 + id.field.size());
            limit = std::max(limit, id.end + kMaxIdToDataCells + kSyncLength);
            i = id.end - 1;
            filled = 0;
        } else if ((mark == kDataMark || mark == kDeletedDataMark) && id.valid && start <= id.end + kMaxIdToDataCells) {
            id.valid = false;
            const std::size_t size = std::size_t{128} << id.field[3];
            const std::size_t end = markAt + kByteCells * (1 + size + 2);
            if (end - start > n)
                continue; // longer than the track: it would overlap itself
            std::vector<std::uint8_t> field(size + 2);
            cells.Bytes(markAt + kByteCells, field);
            MfmSector sector{id.field[0], id.field[1], id.field[2], id.field[3], FieldCrc(mark, field) == 0, {}};
            field.resize(size);
            sector.bytes = std::move(field);
            found.push_back(std::move(sector));
            i = end - 1;
            filled = 0;
        }
    }
    return found;
}

} // namespace tembrix
