/*
 * Gathers decoded sectors and lays them out as one flat image read by byte offset.
 * SectorCollector::Add keeps one copy for each cylinder, head and number, under a limit on their
 * total size. SectorImage::Build then infers the sector size and track length from what was found
 * and moves the matching sectors into the image. Reads, the sector map and the damage and recovery
 * lists all go through At, which maps a linear sector index to a place on the disk, so they agree
 * on what is missing.
 */
#include "disk/sector_image.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

using Key = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>;

// The value seen most often; ties go to the larger.
template <typename Counts>
auto MostCommon(const Counts& counts) {
    // `counts` must not be empty, as its first entry is dereferenced. The maps passed here run in
    // ascending key order, so `>=` lets the later, larger key take a tie: 9 sectors each of size
    // codes 1 and 2 give 2.
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second >= best->second) best = it;
    return best->first;
}

// What is wrong with the sector, as damage; nothing when it is sound.
std::optional<DamageKind> FaultOf(const FoundSector* sector) {
    if (!sector) return DamageKind::SectorsMissing;
    switch (sector->fault) {
    case SectorFault::BadCrc: return DamageKind::SectorsBadCrc;
    case SectorFault::DataError: return DamageKind::SectorsDataError;
    case SectorFault::Conflict: return DamageKind::SectorsConflict;
    case SectorFault::Misplaced: return DamageKind::SectorsMisplaced;
    case SectorFault::None: break;
    }
    return std::nullopt;
}

// The size a sound boot sector gives its volume, in bytes; 0 when it gives none.
std::uint64_t BootSectorBytes(const FoundSector* boot, std::uint32_t sectorBytes) {
    if (!boot || boot->fault != SectorFault::None || boot->bytes.size() < 512) return 0;
    if (ReadLe16(boot->bytes, 11).value_or(0) != sectorBytes) return 0;
    // The 16-bit total at byte 19 is 0 when the volume uses the 32-bit one at byte 32. A total of
    // 1440 with 512-byte sectors gives 737280 bytes.
    std::uint64_t total = ReadLe16(boot->bytes, 19).value_or(0);
    if (total == 0) total = ReadLe32(boot->bytes, 32).value_or(0);
    return total * sectorBytes;
}

SectorStatus StatusOf(const FoundSector* sector) {
    if (!sector) return SectorStatus::Missing;
    switch (sector->fault) {
    case SectorFault::None:
        // A merged sector has fault None as well, so its revolution alone tells it from one that
        // was read whole.
        return sector->revolution == kMergedRevolutions ? SectorStatus::Recovered : SectorStatus::Good;
    case SectorFault::Conflict: return SectorStatus::Conflict;
    case SectorFault::BadCrc:
    case SectorFault::DataError:
    case SectorFault::Misplaced: break;
    }
    return SectorStatus::Bad;
}

} // namespace

// False means only that the sector would take the total past kMaxSectorBytes; a copy that is
// passed over still returns true. Between two faulty copies the earlier one stays.
bool SectorCollector::Add(FoundSector sector) {
    const Key key{sector.cylinder, sector.head, sector.number};
    const auto found = sectors_.find(key);
    if (found != sectors_.end()) {
        // The first sound copy wins; a sound copy displaces a faulty one.
        if (found->second.fault == SectorFault::None || sector.fault != SectorFault::None) return true;
        // The old copy's bytes are part of `bytes_`, so taking them off first cannot wrap, and the
        // limit applies to the total after the swap.
        if (bytes_ - found->second.bytes.size() + sector.bytes.size() > kMaxSectorBytes) return false;
        bytes_ = bytes_ - found->second.bytes.size() + sector.bytes.size();
        found->second = std::move(sector);
        return true;
    }
    if (bytes_ + sector.bytes.size() > kMaxSectorBytes) return false;
    bytes_ += sector.bytes.size();
    sectors_.emplace(key, std::move(sector));
    return true;
}

Unexpected UnsoundImage(std::string why) {
    return Fail({ErrorKind::DiskUnreadable, {}, 0, std::move(why)});
}

std::string TooManySectorBytes() {
    return fmt::format("its sectors come to more than {} MiB, more than a floppy holds", kMaxSectorBytes >> 20);
}

Expected<std::unique_ptr<ImageReader>> SectorImage::Build(SectorCollector collected, unsigned declaredCylinders,
                                                          std::string form) {
    if (collected.sectors_.empty()) return UnsoundImage(fmt::format("its {} tracks hold no sector", form));
    std::map<std::uint8_t, unsigned> sizeCodes;
    for (const auto& [key, sector] : collected.sectors_) ++sizeCodes[sector.sizeCode];
    const std::uint8_t sizeCode = MostCommon(sizeCodes);

    // The highest sector number of each track, and how many tracks end there.
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t> lastOfTrack;
    for (const auto& [key, sector] : collected.sectors_)
        if (sector.sizeCode == sizeCode) {
            std::uint8_t& last = lastOfTrack[{sector.cylinder, sector.head}];
            last = std::max(last, sector.number);
        }
    std::map<std::uint8_t, unsigned> trackEnds;
    for (const auto& [track, last] : lastOfTrack) ++trackEnds[last];

    std::unique_ptr<SectorImage> image(new SectorImage());
    image->form_ = std::move(form);
    image->sectorBytes_ = 128u << sizeCode;
    // Tracks vote on the length, so one stray high number does not stretch them all: tracks ending
    // at 9, 9 and 10 give 9. At divides by this count.
    image->sectorsPerTrack_ = std::max<unsigned>(MostCommon(trackEnds), kFirstSectorNumber);
    unsigned cylinders = 0;
    for (auto& [key, sector] : collected.sectors_) {
        // Sectors of another size have no slot in the flat layout, and a number past the track's
        // end would fall on the next track. Both are left out even when their CRC held, and their
        // places may then read as missing.
        if (sector.sizeCode != sizeCode || sector.number < kFirstSectorNumber ||
            sector.number > image->sectorsPerTrack_)
            continue;
        image->heads_ = std::max<unsigned>(image->heads_, sector.head + 1u);
        cylinders = std::max<unsigned>(cylinders, sector.cylinder + 1u);
        image->sectors_.emplace(key, std::move(sector));
    }
    const std::uint64_t trackBytes = std::uint64_t{image->sectorsPerTrack_} * image->sectorBytes_;
    image->size_ = std::uint64_t{cylinders} * image->heads_ * trackBytes;
    // Tracks past the volume (a formatter's spare cylinders) are not the
    // disk's; tracks of the volume that hold nothing still are.
    const std::uint64_t volume = BootSectorBytes(image->At(0), image->sectorBytes_);
    // The boot sector may shrink the image to its volume, or stretch it as far as the declared
    // cylinders, but a larger volume is ignored. With 82 cylinders found, 2 heads and 9 sectors of
    // 512 bytes, the tracks hold 755712 bytes, and a volume of 737280 cuts the image to that.
    if (volume != 0 && volume <= std::uint64_t{std::max(declaredCylinders, cylinders)} * image->heads_ * trackBytes)
        image->size_ = volume;
    return std::unique_ptr<ImageReader>(std::move(image));
}

// With 9 sectors a track and 2 heads, index 19 lies on track 2, so on cylinder 1, head 0, as the
// second sector there. The result is null when no such sector was kept.
const FoundSector* SectorImage::At(std::uint64_t index) const {
    const std::uint64_t track = index / sectorsPerTrack_;
    const std::uint64_t cylinder = track / heads_;
    // Past 255 the cast below would wrap onto a low cylinder and return its sector.
    if (cylinder > 0xFF) return nullptr;
    const auto number = static_cast<std::uint8_t>(index % sectorsPerTrack_ + kFirstSectorNumber);
    const auto found =
        sectors_.find(Key{static_cast<std::uint8_t>(cylinder), static_cast<std::uint8_t>(track % heads_), number});
    return found == sectors_.end() ? nullptr : &found->second;
}

bool SectorImage::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    // A range outside the image fails with `out` untouched. A missing sector also gives false, but
    // only after `out` is filled, with zeros in its place. A sector with a bad CRC is copied and
    // does not fail the read; DamagedSectors reports it.
    if (offset > size_ || size_ - offset < out.size()) return false;
    bool whole = true;
    std::size_t done = 0;
    while (done < out.size()) {
        const std::uint64_t at = offset + done;
        const std::size_t within = static_cast<std::size_t>(at % sectorBytes_);
        const std::size_t take = std::min<std::size_t>(sectorBytes_ - within, out.size() - done);
        const FoundSector* sector = At(at / sectorBytes_);
        whole = whole && sector;
        for (std::size_t i = 0; i < take; ++i)
            out[done + i] = sector && within + i < sector->bytes.size() ? sector->bytes[within + i] : 0;
        done += take;
    }
    return whole;
}

SectorMap SectorImage::Sectors() const {
    SectorMap map;
    const std::uint64_t sectors = size_ / sectorBytes_;
    map.reserve(static_cast<std::size_t>(sectors));
    for (std::uint64_t index = 0; index < sectors; ++index) {
        const std::uint64_t track = index / sectorsPerTrack_;
        const FoundSector* sector = At(index);
        map.push_back({static_cast<std::uint8_t>(track / heads_), static_cast<std::uint8_t>(track % heads_),
                       static_cast<std::uint8_t>(index % sectorsPerTrack_ + kFirstSectorNumber), StatusOf(sector),
                       sector ? sector->revolution : kNoRevolution});
    }
    return map;
}

std::vector<SectorAddress> SectorImage::RecoveredSectors(std::uint64_t offset, std::uint64_t size) const {
    std::vector<SectorAddress> places;
    // An empty range must leave here: at offset 0 the last index below would be worked out from 0
    // - 1, which wraps.
    if (size == 0 || offset >= size_) return places;
    for (std::uint64_t index = offset / sectorBytes_; index <= (std::min(offset + size, size_) - 1) / sectorBytes_;
         ++index) {
        const FoundSector* sector = At(index);
        if (StatusOf(sector) != SectorStatus::Recovered) continue;
        const std::uint64_t track = index / sectorsPerTrack_;
        places.push_back({static_cast<std::uint16_t>(track / heads_), static_cast<std::uint8_t>(track % heads_),
                          static_cast<std::uint8_t>(index % sectorsPerTrack_ + kFirstSectorNumber)});
    }
    return places;
}

DamageList SectorImage::DamagedSectors(std::uint64_t offset, std::uint64_t size) const {
    DamageList runs;
    if (size == 0 || offset >= size_) return runs;
    const std::uint64_t first = offset / sectorBytes_;
    const std::uint64_t last = (std::min(offset + size, size_) - 1) / sectorBytes_;
    // `index` jumps past each run. With 9 sectors a track, missing sectors at indexes 7, 8 and 9
    // give two runs: 7 and 8 together, then 9, which starts the next track.
    for (std::uint64_t index = first; index <= last;) {
        const std::optional<DamageKind> fault = FaultOf(At(index));
        if (!fault) {
            ++index;
            continue;
        }
        // A run ends with its track or its kind of fault.
        std::uint64_t end = index;
        while (end < last && (end + 1) % sectorsPerTrack_ != 0 && FaultOf(At(end + 1)) == fault) ++end;
        const std::uint64_t track = index / sectorsPerTrack_;
        Damage run{*fault};
        run.sector = {static_cast<std::uint16_t>(track / heads_), static_cast<std::uint8_t>(track % heads_),
                      static_cast<std::uint8_t>(index % sectorsPerTrack_ + kFirstSectorNumber)};
        run.count = end - index + 1;
        runs.push_back(run);
        index = end + 1;
    }
    return runs;
}

} // namespace tembrix
