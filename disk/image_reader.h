#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disk/sector_map.h"
#include "engine/damage.h"

namespace tembrix {

// Raw bytes of a disk image or device, read-only.
class ImageReader {
public:
    virtual ~ImageReader() = default;

    virtual std::uint64_t Size() const = 0;

    // Fills `out` from `offset`. False when the bytes are not all inside the
    // image or the device fails to deliver them.
    virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;

    // True when the image itself records that some of these bytes came off
    // the disk wrong (a sector that failed its checksum, say). A raw image
    // records nothing of the kind.
    virtual bool Damaged(std::uint64_t /*offset*/, std::uint64_t /*size*/) { return false; }

    // The damaged sectors among those that hold `size` bytes from `offset`,
    // each by its place on the disk, one value a run of one kind on one
    // track (SectorsMissing, SectorsBadCrc, ...). A form that keeps sectors
    // whole (a raw image) cannot tell, and names none.
    virtual DamageList DamagedSectors(std::uint64_t /*offset*/, std::uint64_t /*size*/) const { return {}; }

    // The form the sectors were read from, for people: "raw image", "HFE v1".
    virtual std::string Form() const { return "raw image"; }

    // The sectors among those that hold `size` bytes from `offset` that no
    // read gave soundly but merging several did, each by its place on the
    // disk; none for most forms.
    virtual std::vector<SectorAddress> RecoveredSectors(std::uint64_t /*offset*/, std::uint64_t /*size*/) const {
        return {};
    }

    // How each sector was read, for a form that reads tracks; empty for one
    // that holds sectors as bytes and so cannot tell.
    virtual SectorMap Sectors() const { return {}; }
};

// An image held in memory: tests, and images that came from elsewhere.
class MemoryImageReader final : public ImageReader {
public:
    explicit MemoryImageReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace tembrix
