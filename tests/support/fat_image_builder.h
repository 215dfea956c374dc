#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tembrix {

// The BIOS parameter block of a fixture; the defaults are a 720K floppy.
struct BootFields {
    std::uint16_t bytesPerSector = 512;
    std::uint8_t sectorsPerCluster = 2;
    std::uint16_t reservedSectors = 1;
    std::uint8_t fatCount = 2;
    std::uint16_t rootEntries = 112;
    std::uint16_t totalSectors16 = 1440;
    std::uint8_t media = 0xF9;
    std::uint16_t fatSectors = 3;
    std::uint32_t totalSectors32 = 0;
};

inline constexpr std::uint32_t kEndOfChain = 0xFFFF; // cut to the FAT's width

// Builds FAT12/FAT16 images in memory, byte by byte, with its own arithmetic
// so that it does not share the reader's mistakes.
class FatImageBuilder {
public:
    explicit FatImageBuilder(const BootFields& fields = {});

    bool IsFat16() const { return fat16_; }
    std::uint32_t LastCluster() const { return lastCluster_; }
    std::size_t ClusterBytes() const { return std::size_t{fields_.sectorsPerCluster} * fields_.bytesPerSector; }
    std::size_t ClusterOffset(std::uint32_t cluster) const;

    // Writes the entry into every FAT copy.
    void SetFatEntry(std::uint32_t cluster, std::uint32_t value);
    // A root entry: 8.3 name as "NAME.EXT".
    void AddEntry(const std::string& name, std::uint32_t firstCluster, std::uint32_t size,
                  std::uint8_t attributes = 0x20);
    // A root entry of 32 raw bytes, for what real files never look like.
    void AddRawEntry(const std::vector<std::uint8_t>& entry);
    // Writes `bytes` into `clusters` in order and chains them, ending the chain.
    void AddFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                 const std::vector<std::uint32_t>& clusters);
    void WriteAt(std::size_t offset, const std::vector<std::uint8_t>& bytes);

    std::vector<std::uint8_t>& Bytes() { return image_; }

private:
    BootFields fields_;
    bool fat16_ = false;
    std::uint32_t lastCluster_ = 0;
    std::size_t rootOffset_ = 0;
    std::size_t dataOffset_ = 0;
    std::size_t rootUsed_ = 0;
    std::vector<std::uint8_t> image_;
};

// A sector of the bad-sector marker, as flux imagers leave it.
std::vector<std::uint8_t> BadSectorMarker(std::size_t sectorBytes);

} // namespace tembrix
