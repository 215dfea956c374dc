/*
 * Decides where an image's FAT volume starts and which geometry describes it. A readable boot
 * sector is tried as a FAT one, then as a partition table; an unreadable one is first replaced by
 * a standard floppy layout, if size and media byte agree. A sector that is merely damaged gets a
 * second chance after that. What was assumed or does not fit travels along as warnings in the
 * result, while refusals carry a reason but no path.
 */
#include "disk/fat_volume.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "disk/image_sectors.h"
#include "disk/partition_table.h"
#include "disk/standard_floppy.h"

namespace tembrix {

namespace {

Unexpected Refused(std::string why) {
    return Fail({ErrorKind::NotADiskImage, {}, 0, std::move(why)});
}

// Why a boot sector is unreadable; nothing when it reads as it was written.
std::optional<BootSectorFault> Unreadable(SectorState state, std::span<const std::uint8_t> boot) {
    switch (state) {
    case SectorState::Failed: return BootSectorFault::Failed;
    case SectorState::Marked: return BootSectorFault::Marked;
    case SectorState::Damaged: return BootSectorFault::Damaged;
    case SectorState::Sound: break;
    }
    // Reached only for a sector that read as sound, so a damaged sector of zeros is reported as
    // damaged.
    if (std::all_of(boot.begin(), boot.end(), [](std::uint8_t byte) { return byte == 0; }))
        return BootSectorFault::AllZeros;
    return std::nullopt;
}

// True when a copy of a floppy's FAT starts with its media byte: the first
// FAT12 entry is 0xF00 with the media byte in its low byte.
bool FatStartsWithMediaByte(ImageReader& image, const StandardFloppy& floppy) {
    std::vector<std::uint8_t> sector(kBootSectorSize);
    for (std::uint64_t copy = 0; copy < 2; ++copy) {
        // The first FAT follows the one boot sector and the second follows the first: with 9
        // sectors to a FAT, the copies start at sectors 1 and 10.
        const SectorState state = ReadSector(image, kBootSectorSize * (1 + copy * floppy.fatSectors), sector);
        // A damaged sector may still give evidence here, since its bytes are only compared with
        // the expected mark; failed and marked ones are passed over.
        if ((state == SectorState::Sound || state == SectorState::Damaged) && sector[0] == floppy.media &&
            (sector[1] & 0x0F) == 0x0F)
            return true;
    }
    return false;
}

// Size picks the candidate layout and the media byte must confirm it, so an image that merely has
// a floppy's size is refused. On success the volume covers the whole image and carries a warning
// with the reason the boot sector was given up.
Expected<FatVolume> AsStandardFloppy(ImageReader& image, BootSectorFault fault) {
    const StandardFloppy* floppy = StandardFloppyOfSize(image.Size());
    if (!floppy)
        return Refused(fmt::format("its boot sector cannot be read ({}), and at {} bytes it is not a standard floppy "
                                   "whose layout could stand in",
                                   BootSectorFaultText(fault), image.Size()));
    if (!FatStartsWithMediaByte(image, *floppy))
        return Refused(
            fmt::format("its boot sector cannot be read ({}), and its FAT does not start with the media byte "
                        "0x{:02X} of a standard {} floppy",
                        BootSectorFaultText(fault), floppy->media, floppy->name));
    // The layout goes through the same parser as a boot sector read from an image, so its geometry
    // is derived the same way.
    const Expected<FatGeometry> geometry = ParseBootSector(StandardBootSector(*floppy));
    if (!geometry) return Fail(geometry.error());
    return FatVolume{0,
                     image.Size(),
                     *geometry,
                     {{.kind = DiskWarningKind::BootSectorLost,
                       .fault = fault,
                       .bytes = floppy->imageBytes,
                       .value = floppy->media}},
                     {}};
}

// Reads the boot sector at the start of the chosen partition. No standard layout stands in for it
// here: if it failed, is marked or is all zeros, the image is refused.
Expected<FatVolume> InPartition(ImageReader& image, const std::vector<Partition>& partitions) {
    auto chosen = ChooseFatPartition(partitions, image.Size());
    if (!chosen) return Fail(chosen.error());
    const Partition& partition = chosen->partition;
    const std::string name = fmt::format("partition {} (type 0x{:02X})", partition.number, partition.type);
    if (chosen->bytes < kBootSectorSize) return Refused("its " + name + " is too small to hold a boot sector");
    std::vector<std::uint8_t> boot(kBootSectorSize);
    const SectorState state = ReadSector(image, chosen->offset, boot);
    // A damaged sector is let through to the parser, and if it yields a geometry the damage
    // becomes a warning below.
    if (const auto fault = Unreadable(state, boot); fault && state != SectorState::Damaged)
        return Refused(fmt::format("the boot sector of its {} cannot be read ({})", name, BootSectorFaultText(*fault)));
    Expected<FatGeometry> geometry = ParseBootSector(boot);
    if (!geometry) {
        // The error keeps its kind and only gains the partition's name in front of its detail.
        Error error = geometry.error();
        error.detail = "in its " + name + ", " + error.detail;
        return Fail(std::move(error));
    }
    // Only the warnings are moved out of `chosen`, because `partition` still refers to what it
    // holds and is used below.
    FatVolume volume{chosen->offset, chosen->bytes, *geometry, std::move(chosen->warnings), name};
    if (state == SectorState::Damaged)
        volume.warnings.push_back({.kind = DiskWarningKind::BootSectorDamaged,
                                   .partition = partition.number,
                                   .partitionType = partition.type});
    // Warns only when the boot sector claims more than the partition entry grants; a volume
    // smaller than its partition is accepted silently.
    if (const std::uint64_t bytes = partition.sectorCount * kPartitionSectorBytes; geometry->TotalBytes() > bytes)
        volume.warnings.push_back({.kind = DiskWarningKind::PartitionSizeDiffers,
                                   .partition = partition.number,
                                   .partitionType = partition.type,
                                   .bytes = bytes,
                                   .total = geometry->TotalBytes()});
    return volume;
}

// Differences in either direction are reported, so both a cut image and one with extra bytes get
// the warning, but neither is refused.
FatVolume WholeImage(ImageReader& image, const FatGeometry& geometry) {
    FatVolume volume{0, image.Size(), geometry, {}, {}};
    if (image.Size() != geometry.TotalBytes())
        volume.warnings.push_back({.kind = DiskWarningKind::ImageSizeDiffers,
                                   .count = geometry.totalSectors,
                                   .bytes = image.Size(),
                                   .total = geometry.TotalBytes(),
                                   .value = geometry.bytesPerSector});
    return volume;
}

} // namespace

const char* BootSectorFaultText(BootSectorFault fault) {
    switch (fault) {
    case BootSectorFault::Failed: return "the image could not deliver it";
    case BootSectorFault::Marked: return "it holds the imager's bad-sector text";
    case BootSectorFault::Damaged: return "the image marks it damaged";
    case BootSectorFault::AllZeros: return "it is all zeros";
    }
    return "";
}

Expected<FatVolume> LocateVolume(ImageReader& image) {
    if (image.Size() < kBootSectorSize)
        return Refused("too small to hold a boot sector (" + std::to_string(image.Size()) + " bytes)");
    std::vector<std::uint8_t> boot(kBootSectorSize);
    const SectorState state = ReadSector(image, 0, boot);
    const std::optional<BootSectorFault> fault = Unreadable(state, boot);
    // Parsed even when the sector is faulty, because the result is needed again if no standard
    // floppy fits a damaged one.
    const Expected<FatGeometry> geometry = ParseBootSector(boot);
    if (!fault) {
        // The boot sector wins over a partition table. If there is no table either, the parser's
        // error explains the refusal.
        if (geometry) return WholeImage(image, *geometry);
        if (const auto partitions = ReadPartitionTable(boot)) return InPartition(image, *partitions);
        return Fail(geometry.error());
    }
    // What an unreadable boot sector says is not to be trusted while a
    // standard layout fits the image.
    auto standard = AsStandardFloppy(image, *fault);
    // Failed, marked and all-zero sectors end here with the floppy or its refusal, since they have
    // no contents worth parsing. Only a damaged sector goes on.
    if (standard || state != SectorState::Damaged) return standard;
    // A damaged one that still makes sense beats none.
    if (geometry) {
        FatVolume volume = WholeImage(image, *geometry);
        // Put in front so that the damage is told before any size difference WholeImage found.
        volume.warnings.insert(volume.warnings.begin(), {.kind = DiskWarningKind::BootSectorDamaged});
        return volume;
    }
    if (const auto partitions = ReadPartitionTable(boot)) return InPartition(image, *partitions);
    // Here `standard` holds the refusal, which names both the boot sector's fault and why no
    // floppy layout could replace it.
    return standard;
}

} // namespace tembrix
