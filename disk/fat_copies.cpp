#include "disk/fat_copies.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "disk/image_sectors.h"

namespace tembrix {

namespace {

struct Tally {
    std::uint64_t fromCopy = 0;  // the first copy failed, the second gave it
    std::uint64_t asDamaged = 0; // every copy damaged: the entries are used as read
    std::uint64_t lost = 0;
    std::uint64_t copyUnsound = 0; // the first copy is sound, the second is not
    std::uint64_t differing = 0;   // both sound, not alike
};

DiskWarnings Warnings(const Tally& tally, bool hasCopy) {
    DiskWarnings warnings;
    for (const auto& [kind, count] :
         {std::pair{DiskWarningKind::FatFromSecondCopy, tally.fromCopy},
          {DiskWarningKind::FatDamagedInEveryCopy, tally.asDamaged},
          {hasCopy ? DiskWarningKind::FatLost : DiskWarningKind::FatLostWithoutCopy, tally.lost},
          {DiskWarningKind::SecondFatUnreadable, tally.copyUnsound},
          {DiskWarningKind::FatCopiesDiffer, tally.differing}})
        if (count != 0) warnings.push_back({.kind = kind, .count = count});
    return warnings;
}

// Every FAT starts with the media byte (0xF0 or more) in an entry whose other
// bits are all set.
bool StartsWithMediaByte(std::span<const std::uint8_t> fat, FatType type) {
    return fat.size() >= 2 && fat[0] >= 0xF0 && (type == FatType::Fat16 ? fat[1] == 0xFF : (fat[1] & 0x0F) == 0x0F);
}

} // namespace

Expected<MergedFat> ReadFatCopies(ImageReader& image, const FatGeometry& geometry) {
    const std::uint32_t bps = geometry.bytesPerSector;
    const std::uint64_t used = geometry.fatBytesUsed;
    auto first = ReadSectors(image, geometry.fatOffset, used, bps, "FAT");
    if (!first) return Fail(first.error());
    // The second copy is read whole, to be compared; a copy past the image's end is no help.
    std::optional<SectorRegion> second;
    if (geometry.fatCount >= 2) {
        if (auto read = ReadSectors(image, geometry.fatOffset + geometry.fatBytes, used, bps, "FAT"))
            second = std::move(*read);
    }
    const auto sectorOf = [bps](std::vector<std::uint8_t>& bytes, std::size_t sector) {
        return std::span(bytes).subspan(sector * bps, bps);
    };

    // A first sector without it is not the FAT's (dd fills what it cannot read
    // with zeros) when the second copy's has it.
    if (second && !first->states.empty() && first->states[0] == SectorState::Sound &&
        second->states[0] == SectorState::Sound && !StartsWithMediaByte(first->bytes, geometry.type) &&
        StartsWithMediaByte(second->bytes, geometry.type))
        first->states[0] = SectorState::Failed;

    MergedFat fat{std::move(first->bytes), std::vector<bool>(first->states.size(), false), {}};
    Tally tally;
    for (std::size_t s = 0; s < first->states.size(); ++s) {
        const auto here = sectorOf(fat.bytes, s);
        if (first->states[s] == SectorState::Sound) {
            if (!second) continue;
            if (second->states[s] != SectorState::Sound)
                ++tally.copyUnsound;
            else if (!std::equal(here.begin(), here.end(), sectorOf(second->bytes, s).begin()))
                ++tally.differing;
            continue;
        }
        // The second copy's sector if it is sound; failing that, whichever
        // copy gives it at all, damaged; failing that, it is lost.
        const SectorState other = second ? second->states[s] : SectorState::Failed;
        const bool sound = other == SectorState::Sound;
        const bool damaged = !sound && (first->states[s] == SectorState::Damaged || other == SectorState::Damaged);
        if (sound || (damaged && first->states[s] != SectorState::Damaged)) {
            const auto there = sectorOf(second->bytes, s);
            std::copy(there.begin(), there.end(), here.begin());
        }
        if (sound)
            ++tally.fromCopy;
        else if (damaged)
            ++tally.asDamaged;
        else {
            fat.lost[s] = true;
            ++tally.lost;
        }
    }
    fat.warnings = Warnings(tally, geometry.fatCount >= 2);
    return fat;
}

} // namespace tembrix
