// Any bytes as a disk image: opening, listing and reading every song ends
// with bytes or an error, and the bytes come from inside the image. Each
// input is tried as it is and once more padded with zeros to the size its
// boot sector claims, so large and FAT16 geometries need no large inputs; an
// input whose boot sector says nothing is padded to a 720K floppy, whose
// standard layout then stands in for it. Its last bytes then mark sectors
// unreadable or damaged, and the padded image is read a third time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk/fat_boot_sector.h"
#include "disk/image_reader.h"
#include "tests/disk/zero_padded_image.h"
#include "tests/fuzz/fault_map.h"
#include "tests/fuzz/read_every_song.h"

using namespace tembrix;

namespace {

// Padding beyond this would only slow the fuzzer down.
constexpr std::uint64_t kMaxPaddedSize = 8u << 20;
constexpr std::uint64_t kFloppy720K = 737280;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    ReadEverySong(std::make_unique<MemoryImageReader>(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));

    if (size < kBootSectorSize) return 0;
    const Expected<FatGeometry> geometry = ParseBootSector(bytes.first(kBootSectorSize));
    std::uint64_t padded = 0;
    if (geometry && geometry->TotalBytes() > size && geometry->TotalBytes() <= kMaxPaddedSize)
        padded = geometry->TotalBytes();
    else if (!geometry && size < kFloppy720K)
        padded = kFloppy720K;
    if (padded != 0) ReadEverySong(std::make_unique<ZeroPaddedImage>(bytes, padded));

    if (size < kBootSectorSize + kFaultMapBytes) return 0;
    std::unique_ptr<ImageReader> image =
        padded != 0 ? std::unique_ptr<ImageReader>(std::make_unique<ZeroPaddedImage>(bytes, padded))
                    : std::make_unique<MemoryImageReader>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ReadEverySong(WithFaults(std::move(image), bytes.last(kFaultMapBytes)));
    return 0;
}
