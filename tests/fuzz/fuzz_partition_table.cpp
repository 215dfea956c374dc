// Any bytes as the start of a partitioned image (a card or stick dump): the
// table lists only sound entries, in order; the partition chosen is the first
// FAT12 or FAT16 one and lies inside the image; and the image then opens or
// is refused by name, with every song read and converted. Each input is tried
// again padded with zeros to the end of its first FAT partition (up to
// 8 MiB), so that a partition past the input's end needs no large input, and
// once more with its last bytes marking sectors unreadable or damaged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "disk/image_reader.h"
#include "disk/partition_table.h"
#include "tests/disk/zero_padded_image.h"
#include "tests/fuzz/fault_map.h"
#include "tests/fuzz/midi_check.h"
#include "tests/fuzz/read_every_song.h"

using namespace tembrix;

namespace {

constexpr std::uint64_t kMaxPaddedSize = 8u << 20;

bool IsFat12Or16(std::uint8_t type) {
    return type == 0x01 || type == 0x04 || type == 0x06 || type == 0x0E;
}

void CheckChoice(const std::vector<Partition>& partitions, std::uint64_t imageSize) {
    const Expected<ChosenPartition> chosen = ChooseFatPartition(partitions, imageSize);
    if (!chosen) {
        Require(chosen.error().kind == ErrorKind::NotADiskImage && !chosen.error().detail.empty(),
                "a table without a usable FAT partition says what it holds");
        return;
    }
    const Partition& p = chosen->partition;
    Require(IsFat12Or16(p.type), "the partition read is FAT12 or FAT16");
    Require(std::none_of(partitions.begin(), partitions.end(),
                         [&p](const Partition& other) { return other.number < p.number && IsFat12Or16(other.type); }),
            "the partition read is the first FAT12 or FAT16 one");
    Require(chosen->offset == p.firstSector * kPartitionSectorBytes && chosen->offset < imageSize,
            "the partition read starts where its entry says, inside the image");
    Require(chosen->bytes != 0 && chosen->bytes <= imageSize - chosen->offset &&
                chosen->bytes <= p.sectorCount * kPartitionSectorBytes,
            "the partition read ends inside the image and inside its entry");
}

// The end of the first FAT partition, to pad to; 0 when there is none.
std::uint64_t CheckTable(std::span<const std::uint8_t> first, std::uint64_t imageSize) {
    const auto partitions = ReadPartitionTable(first);
    if (!partitions) return 0;
    Require(!partitions->empty() && partitions->size() <= 4, "a table lists one to four partitions");
    int previous = 0;
    for (const Partition& p : *partitions) {
        Require(p.number > previous && p.number <= 4, "partitions are listed once each, in table order");
        previous = p.number;
        Require(p.type != 0 && p.type == first[446 + 16 * static_cast<std::size_t>(p.number - 1) + 4],
                "a partition listed is a used entry, of its entry's type");
        Require(p.firstSector != 0 && p.sectorCount != 0,
                "a partition listed starts after the table and holds sectors");
    }
    CheckChoice(*partitions, imageSize);
    const auto fat =
        std::find_if(partitions->begin(), partitions->end(), [](const Partition& p) { return IsFat12Or16(p.type); });
    return fat == partitions->end() ? 0 : (fat->firstSector + fat->sectorCount) * kPartitionSectorBytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    ReadEverySong(std::make_unique<MemoryImageReader>(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    if (size < 512) return 0;
    const std::uint64_t end = CheckTable(bytes.first(512), size);
    const bool padded = end > size && end <= kMaxPaddedSize;
    if (padded) {
        CheckTable(bytes.first(512), end);
        ReadEverySong(std::make_unique<ZeroPaddedImage>(bytes, end));
    }
    if (size < 512 + kFaultMapBytes) return 0;
    std::unique_ptr<ImageReader> image =
        padded ? std::unique_ptr<ImageReader>(std::make_unique<ZeroPaddedImage>(bytes, end))
               : std::make_unique<MemoryImageReader>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ReadEverySong(WithFaults(std::move(image), bytes.last(kFaultMapBytes)));
    return 0;
}
