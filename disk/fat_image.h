#pragma once

#include <memory>
#include <string>
#include <vector>

#include "disk/bad_sector_marker.h"
#include "disk/disk_source.h"
#include "disk/fat_boot_sector.h"
#include "disk/fat_directory.h"
#include "disk/fat_table.h"
#include "disk/image_reader.h"

namespace tembrix {

// A raw FAT12/FAT16 image or device, or the first FAT partition of one, read
// without mounting it; a floppy image whose boot sector is lost is read as
// the standard floppy of its size. A FAT sector that cannot be read comes
// from the second FAT. A file's sectors that hold the bad-sector marker or
// fail to read come back as zeros; a file whose clusters run past the end of
// a short image stops where the image does, with what there is of its last
// sector. Sectors the image's form names as damaged are named. Either way
// its `damage` says so.
class FatImage final : public DiskSource {
public:
    // NotADiskImage when the image holds no sound FAT12/FAT16 volume,
    // FileSystemUnreadable when its FAT or root directory cannot be read;
    // either names `location`.
    static Expected<std::unique_ptr<FatImage>> Open(std::unique_ptr<ImageReader> image, std::string location);

    Expected<DiskFile> ReadFile(std::string_view name) override;
    std::string HostPath(std::string_view) override { return {}; }
    const std::string& Location() const override { return location_; }
    DiskWarnings Warnings() const override { return warnings_; }
    std::string Form() const override { return image_->Form(); }
    SectorMap Sectors() const override { return image_->Sectors(); }

private:
    FatImage(std::unique_ptr<ImageReader> image, std::string location, const FatGeometry& geometry, FatTable table,
             std::vector<FatFileEntry> files, DiskWarnings warnings);

    // The first `size` bytes held by `clusters`; what cannot be read is noted in `problems`.
    std::vector<std::uint8_t> ReadClusters(std::span<const std::uint32_t> clusters, std::uint32_t size,
                                           DamageList& problems);

    // The sectors of consecutive clusters, read in one go.
    struct SectorRun {
        std::uint64_t start = 0;
        std::uint64_t size = 0;
        bool read = false;
        std::vector<std::uint8_t> buffer;

        bool Holds(std::uint64_t offset, std::size_t count) const;
        void Read(ImageReader& image, std::uint64_t offset, std::uint64_t bytes);
        // The sector at `offset`, from the run or, where the run could not be read, from the image.
        bool Copy(ImageReader& image, std::uint64_t offset, std::span<std::uint8_t> out) const;
    };
    static constexpr std::uint64_t kMaxRunBytes = 64 * 1024;

    // How much of the file to read at once from sector `firstSector` of
    // `clusters[0]`: as far as its clusters follow one another, up to the
    // `wanted` bytes it still needs.
    std::uint64_t RunBytes(std::span<const std::uint32_t> clusters, std::uint32_t firstSector,
                           std::uint64_t wanted) const;

    std::unique_ptr<ImageReader> image_;
    std::string location_;
    FatGeometry geometry_;
    FatTable table_;
    std::vector<FatFileEntry> files_;
    DiskWarnings warnings_;
};

} // namespace tembrix
