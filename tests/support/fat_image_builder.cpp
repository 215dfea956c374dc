/*
 * Lays out a FAT12 or FAT16 volume in a byte vector. The constructor derives the FAT width and the
 * region offsets from the boot fields, and the later calls write into that image without growing
 * it. AddFile fills the clusters, links them in the FAT copies and ends with a root entry;
 * AddEntry builds the 32 bytes that AddRawEntry puts in the next root slot. A write past the end
 * of the image throws.
 */
#include "tests/support/fat_image_builder.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/boot_sector_fields.h"

namespace tembrix {

namespace {

void PutLe16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    PutLe16(bytes, offset, value & 0xFFFF);
    PutLe16(bytes, offset + 2, value >> 16);
}

} // namespace

FatImageBuilder::FatImageBuilder(const BootFields& fields) : fields_(fields) {
    const std::size_t bps = fields.bytesPerSector;
    const std::size_t total = fields.totalSectors16 ? fields.totalSectors16 : fields.totalSectors32;
    // Rounded up to whole sectors: 112 entries of 32 bytes are 3584 bytes, 7 sectors of 512. A
    // sector size of 0 gives 0 instead of a division by zero.
    const std::size_t rootSectors = bps ? (std::size_t{fields.rootEntries} * 32 + bps - 1) / bps : 0;
    const std::size_t dataSector =
        fields.reservedSectors + std::size_t{fields.fatCount} * fields.fatSectors + rootSectors;
    // With the defaults the data starts at sector 1 + 2 * 3 + 7 = 14, which leaves (1440 - 14) / 2
    // = 713 clusters. Fields that leave no room for data give 0.
    const std::size_t clusters =
        (fields.sectorsPerCluster && total > dataSector) ? (total - dataSector) / fields.sectorsPerCluster : 0;
    // The cluster count alone decides the width: 4084 clusters are still FAT12, 4085 are FAT16.
    fat16_ = clusters >= 4085;
    // Cluster numbers start at 2, so 713 clusters end with number 714.
    lastCluster_ = static_cast<std::uint32_t>(clusters + 1);
    rootOffset_ = (fields.reservedSectors + std::size_t{fields.fatCount} * fields.fatSectors) * bps;
    dataOffset_ = dataSector * bps;
    // At least 512 bytes, so that the signature at 510 fits even when the sector size or count is
    // 0.
    image_.assign(std::max<std::size_t>(total * bps, 512), 0);

    image_[0] = 0xEB; // jump
    image_[1] = 0x3C;
    image_[2] = 0x90;
    std::copy_n("MSWIN4.1", 8, image_.begin() + 3);
    SetBootField(image_, bpb::kBytesPerSector, fields.bytesPerSector);
    SetBootField(image_, bpb::kSectorsPerCluster, fields.sectorsPerCluster);
    SetBootField(image_, bpb::kReservedSectors, fields.reservedSectors);
    SetBootField(image_, bpb::kFatCount, fields.fatCount);
    SetBootField(image_, bpb::kRootEntries, fields.rootEntries);
    SetBootField(image_, bpb::kTotalSectors16, fields.totalSectors16);
    SetBootField(image_, bpb::kMedia, fields.media);
    SetBootField(image_, bpb::kFatSectors, fields.fatSectors);
    SetBootField(image_, bpb::kTotalSectors32, fields.totalSectors32);
    SetBootField(image_, bpb::kSignature, 0xAA55);
    // Without these checks, a sector size of 0 would put the entries over the jump bytes, and a
    // FAT of no sectors would put them into the root directory. The calls need fat16_ and image_
    // to be set already.
    if (clusters != 0 && fields.fatSectors != 0 && bps != 0) {
        SetFatEntry(0, 0xFF00u | fields.media);
        SetFatEntry(1, kEndOfChain);
    }
}

std::size_t FatImageBuilder::ClusterOffset(std::uint32_t cluster) const {
    // Cluster 2 is the first in the data area: with the defaults it lies at 7168 and cluster 3 at
    // 8192.
    return dataOffset_ + std::size_t{cluster - 2} * ClusterBytes();
}

void FatImageBuilder::SetFatEntry(std::uint32_t cluster, std::uint32_t value) {
    for (std::size_t copy = 0; copy < fields_.fatCount; ++copy) {
        const std::size_t fat =
            (fields_.reservedSectors + copy * fields_.fatSectors) * std::size_t{fields_.bytesPerSector};
        if (fat16_) {
            PutLe16(image_, fat + std::size_t{cluster} * 2, value & 0xFFFF);
            continue;
        }
        // Two FAT12 entries share three bytes: cluster 2 starts at byte 3 and cluster 3 at byte 4,
        // where they meet.
        const std::size_t at = fat + std::size_t{cluster} * 3 / 2;
        const std::uint32_t twelve = value & 0xFFF;
        // An odd entry takes the high nibble of its first byte and the whole second one: 0xABC
        // puts 0xC in the high nibble, then 0xAB. The masks in both branches keep the neighbour's
        // nibble.
        if (cluster & 1) {
            image_.at(at) = static_cast<std::uint8_t>((image_.at(at) & 0x0F) | ((twelve & 0x0F) << 4));
            image_.at(at + 1) = static_cast<std::uint8_t>(twelve >> 4);
        } else {
            image_.at(at) = static_cast<std::uint8_t>(twelve & 0xFF);
            image_.at(at + 1) = static_cast<std::uint8_t>((image_.at(at + 1) & 0xF0) | (twelve >> 8));
        }
    }
}

void FatImageBuilder::AddRawEntry(const std::vector<std::uint8_t>& entry) {
    if (entry.size() != 32) throw std::invalid_argument("a directory entry has 32 bytes");
    WriteAt(rootOffset_ + rootUsed_, entry);
    // Moves on only after the write succeeded, so an entry that throws takes no slot.
    rootUsed_ += 32;
}

void FatImageBuilder::AddEntry(const std::string& name, std::uint32_t firstCluster, std::uint32_t size,
                               std::uint8_t attributes) {
    std::vector<std::uint8_t> entry(32, 0);
    // Spaces pad both parts of the name, and longer parts are cut to 8 and 3 characters. The dot
    // itself is not stored.
    std::fill_n(entry.begin(), 11, ' ');
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    std::copy_n(base.begin(), std::min<std::size_t>(base.size(), 8), entry.begin());
    std::copy_n(extension.begin(), std::min<std::size_t>(extension.size(), 3), entry.begin() + 8);
    entry[11] = attributes;
    PutLe16(entry, 26, firstCluster);
    PutLe32(entry, 28, size);
    AddRawEntry(entry);
}

void FatImageBuilder::AddFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                              const std::vector<std::uint32_t>& clusters) {
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        // Both ends are clamped to the data: 1500 bytes in clusters of 1024 give 0 to 1024, then
        // 1024 to 1500. Clusters beyond the data get an empty write but still join the chain.
        const std::size_t from = std::min(bytes.size(), i * ClusterBytes());
        const std::size_t to = std::min(bytes.size(), from + ClusterBytes());
        WriteAt(ClusterOffset(clusters[i]), std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                                                      bytes.begin() + static_cast<std::ptrdiff_t>(to)));
        SetFatEntry(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : kEndOfChain);
    }
    // A file without clusters gets first cluster 0. The size is that of `bytes`, even when the
    // clusters hold less.
    AddEntry(name, clusters.empty() ? 0 : clusters.front(), static_cast<std::uint32_t>(bytes.size()));
}

void FatImageBuilder::WriteAt(std::size_t offset, const std::vector<std::uint8_t>& bytes) {
    // Checked before the copy, so a write that throws leaves the image unchanged.
    if (offset + bytes.size() > image_.size()) throw std::out_of_range("fixture write past the image");
    std::copy(bytes.begin(), bytes.end(), image_.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::vector<std::uint8_t> BadSectorMarker(std::size_t sectorBytes) {
    static const std::string marker = "-=[BAD SECTOR]=-";
    std::vector<std::uint8_t> sector(sectorBytes);
    // The 16 characters repeat from the sector's start, 32 times in 512 bytes; other sizes cut the
    // last one short.
    for (std::size_t i = 0; i < sectorBytes; ++i) sector[i] = static_cast<std::uint8_t>(marker[i % marker.size()]);
    return sector;
}

} // namespace tembrix
