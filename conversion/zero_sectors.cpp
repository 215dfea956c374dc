/*
 * Finds the 512-byte sectors, counted from the start of a song, that are all zeros, and joins
 * neighbours into runs. Both ZeroSectors overloads scan upwards and pass each hit to
 * AddZeroSector, which looks only at the last run and so needs ascending offsets.
 */
#include "conversion/zero_sectors.h"

#include <algorithm>
#include <vector>

namespace tembrix {

namespace {

bool AllZeros(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Adds the sector at `offset` to the run it continues, or starts one.
void AddZeroSector(DamageList& runs, std::uint64_t offset) {
    // A run at 1024 with count 2 ends at 2048, so a sector at 2048 makes it 3, while one at 2560
    // starts a new run.
    if (!runs.empty() && runs.back().offset + runs.back().count * kZeroSectorBytes == offset) {
        ++runs.back().count;
        return;
    }
    Damage run{DamageKind::SectorsZeroFilled};
    run.offset = offset;
    run.count = 1;
    runs.push_back(run);
}

} // namespace

DamageList ZeroSectors(std::span<const std::uint8_t> song) {
    DamageList runs;
    // A shorter tail is not examined.
    for (std::size_t at = 0; song.size() - at >= kZeroSectorBytes; at += kZeroSectorBytes)
        if (AllZeros(song.subspan(at, kZeroSectorBytes))) AddZeroSector(runs, at);
    return runs;
}

DamageList ZeroSectors(ByteSource& source, std::uint64_t size) {
    DamageList runs;
    constexpr std::size_t kPiece = 128 * kZeroSectorBytes;
    std::vector<std::uint8_t> piece(kPiece);
    for (std::uint64_t at = 0; size - at >= kZeroSectorBytes;) {
        // Whole sectors only: with 1300 bytes left this is 1024, and the remaining 276 end the
        // loop.
        const auto want = static_cast<std::size_t>(
            std::min<std::uint64_t>(kPiece, (size - at) / kZeroSectorBytes * kZeroSectorBytes));
        const auto bytes = std::span(piece).first(want);
        // A short read skips the whole piece, as its buffer may still hold older bytes.
        if (source.ReadAt(at, bytes) == want)
            for (std::size_t s = 0; s < want; s += kZeroSectorBytes)
                if (AllZeros(bytes.subspan(s, kZeroSectorBytes))) AddZeroSector(runs, at + s);
        at += want;
    }
    return runs;
}

bool ExplainsZeros(const DamageList& damage) {
    return std::any_of(damage.begin(), damage.end(), [](const Damage& d) {
        switch (d.kind) {
        case DamageKind::SectorsMarked:
        case DamageKind::SectorsUnreadable:
        case DamageKind::SectorsMissing:
        case DamageKind::SectorsDataError:
        case DamageKind::ClusterPastEnd:
        case DamageKind::ClusterCut: return true;
        default: return false;
        }
    });
}

} // namespace tembrix
