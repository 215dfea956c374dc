/*
 * Puts the warnings about a disk itself into words, apart from errors and from damage to a song.
 * DescribeWarning makes one phrase for one warning, and DescribeDiskWarning joins the phrases into
 * a line after the disk's location. A damaged directory file is left out of that line, and
 * DescribeWarnings adds it as a line of its own. The phrases speak of "its" FAT or boot sector, so
 * they need the location in front to make sense.
 */
#include <fmt/format.h>

#include "conversion/describe.h"
#include "conversion/song_conversion.h"
#include "disk/fat_volume.h"
#include "disk/standard_floppy.h"
#include "disk/wording.h"

namespace tembrix {

namespace {

// The type is padded to two hexadecimal digits: partition 1 of type 6 reads "partition 1 (type
// 0x06)".
std::string PartitionName(const DiskWarning& warning) {
    return fmt::format("partition {} (type 0x{:02X})", warning.partition, warning.partitionType);
}

// "partition 2", "partitions 2, 3 and 4".
std::string Partitions(const std::vector<int>& numbers) {
    if (numbers.size() == 1) return fmt::format("partition {}", numbers.front());
    std::string named = "partitions";
    // The test for the first number comes before the one for the last; the leading space belongs
    // to the first because "partitions" is written without one.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        named += fmt::format("{}{}", i == 0 ? " " : i + 1 == numbers.size() ? " and " : ", ", numbers[i]);
    return named;
}

// A size that matches no standard floppy gives a null pointer, and the size itself then serves as
// the name, as in "1000000-byte".
std::string StandardFloppyName(const DiskWarning& warning) {
    const StandardFloppy* floppy = StandardFloppyOfSize(warning.bytes);
    return floppy ? std::string(floppy->name) : fmt::format("{}-byte", warning.bytes);
}

} // namespace

std::string DescribeWarning(const DiskWarning& warning) {
    // Made ahead for the many cases that count lost or differing sectors. The cases that read
    // count otherwise, or not at all, leave this text unused.
    const std::string sectors = Plural(warning.count, "sector");
    switch (warning.kind) {
    // Here value is the media byte and bytes is the size that the floppy's name is looked up by;
    // other kinds use the same fields for other things.
    case DiskWarningKind::BootSectorLost:
        return fmt::format("its boot sector cannot be read ({}), so it is read as a standard {} floppy, as its size "
                           "and the media byte 0x{:02X} of its FAT say",
                           BootSectorFaultText(warning.fault), StandardFloppyName(warning), warning.value);
    case DiskWarningKind::BootSectorDamaged:
        // Partition 0 stands for an image whose boot sector belongs to no partition, so there is
        // no number or type to say.
        if (warning.partition == 0) return "the image marks its boot sector damaged";
        return fmt::format("the image marks the boot sector of its {} damaged", PartitionName(warning));
    // Bytes is the real size; total, count and value are what the boot sector claims. With 700000,
    // 737280, 1440 and 512 it reads "the image is 700000 bytes, but its boot sector describes
    // 737280 (1440 sectors of 512 bytes)".
    case DiskWarningKind::ImageSizeDiffers:
        return fmt::format("the image is {} bytes, but its boot sector describes {} ({} sectors of {} bytes)",
                           warning.bytes, warning.total, warning.count, warning.value);
    case DiskWarningKind::PartitionSizeDiffers:
        return fmt::format("its {} holds {} bytes, but its boot sector describes {}", PartitionName(warning),
                           warning.bytes, warning.total);
    case DiskWarningKind::PartitionCut:
        return fmt::format("its partition {} runs past the end of the image, which is cut short", warning.partition);
    // Partition is the one that was read and others holds those passed over, so the two must not
    // be swapped.
    case DiskWarningKind::PartitionsLeftUnread:
        return fmt::format("of its FAT partitions only partition {} is read, not {}", warning.partition,
                           Partitions(warning.others));
    // The cases about the FAT differ in what the reader should expect: entries taken from the
    // other copy, entries used although damaged, or files that stop early because no copy could be
    // read.
    case DiskWarningKind::FatFromSecondCopy:
        return sectors + " of its first FAT could not be read, so the entries there come from its second FAT";
    case DiskWarningKind::FatDamagedInEveryCopy:
        return sectors + " of its FAT came off the disk damaged in every copy, as the image records; the entries "
                         "there are used as read";
    case DiskWarningKind::FatLost:
        return sectors + " of its FAT could not be read in any copy, so files whose clusters they list stop there";
    case DiskWarningKind::FatLostWithoutCopy:
        return sectors + " of its FAT could not be read, and it has no copy, so files whose clusters they list stop "
                         "there";
    // Nothing is lost here, and the phrase says so, since the first FAT is sound in those sectors.
    case DiskWarningKind::SecondFatUnreadable:
        return sectors + " of its second FAT could not be read (the first is sound there)";
    case DiskWarningKind::FatCopiesDiffer:
        return fmt::format("its first and second FATs differ in {}; the first is used", sectors);
    case DiskWarningKind::RootUnreadable:
        return sectors + " of its root directory could not be read, so files listed there are missing";
    case DiskWarningKind::RootDamaged:
        return sectors + " of its root directory came off the disk damaged, as the image records; the entries there "
                         "are used as read";
    // Entries that are no run of sectors are dropped by DescribeSectorRuns, so what follows the
    // colon is made of places on the disk.
    case DiskWarningKind::SystemAreaDamaged:
        return "its boot sector, FAT or root directory lies in damaged sectors: " +
               Join(DescribeSectorRuns(warning.damage), ", ");
    // The damage is worded as a song's would be, with the directory file's name before what was
    // found on the disk.
    case DiskWarningKind::DirectoryFileDamaged:
        return fmt::format("the directory file is damaged ({}); its songs may be missing from the list",
                           DescribeDamage(warning.damage, warning.file));
    }
    return {};
}

std::string DescribeDiskWarning(const DiskWarnings& warnings, std::string_view location) {
    std::vector<std::string> phrases;
    for (const DiskWarning& warning : warnings)
        if (warning.kind != DiskWarningKind::DirectoryFileDamaged) phrases.push_back(DescribeWarning(warning));
    // Also true when a damaged directory file was the sole warning: that one is left to
    // DescribeWarnings, and a caller using this line alone has to say it separately.
    if (phrases.empty()) return {};
    return fmt::format("{}: {}", location, Join(phrases, "; "));
}

// Gives no lines for a disk without warnings. The disk's own line comes first, wherever the
// directory file's warning stood in the list.
std::vector<std::string> DescribeWarnings(const DiskConversion& disk) {
    const std::string& location = disk.Location();
    std::vector<std::string> lines;
    if (std::string own = DescribeDiskWarning(disk.Warnings(), location); !own.empty()) lines.push_back(std::move(own));
    // A second pass over the same warnings takes up exactly the kind that DescribeDiskWarning
    // passed over, so no warning is said twice or lost between the two.
    for (const DiskWarning& warning : disk.Warnings())
        if (warning.kind == DiskWarningKind::DirectoryFileDamaged)
            lines.push_back(fmt::format("{}: {}", location, DescribeWarning(warning)));
    return lines;
}

} // namespace tembrix
