#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "disk/image_reader.h"
#include "disk/sector_map.h"
#include "engine/expected.h"

namespace tembrix {

// More than any floppy holds (a 2.88M disk is 2.8 MiB), so a small file that
// claims a great many sectors cannot claim memory to match.
inline constexpr std::uint64_t kMaxSectorBytes = 8u << 20;

// Sector numbers start here on every IBM-format floppy.
inline constexpr std::uint8_t kFirstSectorNumber = 1;

enum class SectorFault {
    None,
    BadCrc,    // we decoded it and its CRC does not match
    DataError, // the imager that made the file marked it as read with an error
    Misplaced, // found on one track, its ID field naming another
    Conflict,  // revolutions of a flux image read it soundly, but differently
};

// One sector as an image form holds it.
struct FoundSector {
    std::uint8_t cylinder = 0; // of the track it was found on, not of its ID field
    std::uint8_t head = 0;     // 0 or 1, likewise
    std::uint8_t number = 0;   // from its ID field
    std::uint8_t sizeCode = 2; // 128 << sizeCode bytes
    SectorFault fault = SectorFault::None;
    std::vector<std::uint8_t> bytes;
    int revolution = kNoRevolution; // that of a flux image, or kMergedRevolutions
};

// Gathers the sectors of a track-based image form, the first sound copy of
// each winning, and lays them out as the raw image they stand for.
class SectorCollector {
public:
    // False when the sectors held would come to more than kMaxSectorBytes.
    bool Add(FoundSector sector);
    bool Empty() const { return sectors_.empty(); }

private:
    friend class SectorImage;
    std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>, FoundSector> sectors_;
    std::uint64_t bytes_ = 0;
};

// The sectors of a track-based form, read as a raw image: cylinder by
// cylinder, head by head, sector 1 first. The geometry comes from what the
// tracks hold (the sector size and count most of them have), and the size
// from the boot sector when it is sound. A sector that is absent cannot be
// read, as on a drive (a read that takes it in fails, its bytes as zeros);
// one with a fault reads as its bytes were found and is Damaged.
// DamagedSectors names both.
class SectorImage final : public ImageReader {
public:
    // `declaredCylinders` is how many the form says it holds, which limits
    // what a boot sector may claim. DiskUnreadable, without a path, when no
    // sector was found at all.
    static Expected<std::unique_ptr<ImageReader>> Build(SectorCollector collected, unsigned declaredCylinders,
                                                        std::string form);

    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
    bool Damaged(std::uint64_t offset, std::uint64_t size) override { return !DamagedSectors(offset, size).empty(); }
    DamageList DamagedSectors(std::uint64_t offset, std::uint64_t size) const override;
    std::string Form() const override { return form_; }
    SectorMap Sectors() const override;
    std::vector<SectorAddress> RecoveredSectors(std::uint64_t offset, std::uint64_t size) const override;

private:
    SectorImage() = default;

    const FoundSector* At(std::uint64_t index) const;

    std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>, FoundSector> sectors_;
    std::uint32_t sectorBytes_ = 512;
    unsigned sectorsPerTrack_ = 0;
    unsigned heads_ = 1;
    std::uint64_t size_ = 0;
    std::string form_;
};

// How a reader refuses a file of its form that is unsound: DiskUnreadable,
// saying `why`, the path left to the caller.
Unexpected UnsoundImage(std::string why);

// Why a file whose sectors would pass kMaxSectorBytes is refused.
std::string TooManySectorBytes();

} // namespace tembrix
