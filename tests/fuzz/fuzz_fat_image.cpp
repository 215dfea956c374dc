// Any bytes as a disk image: opening, listing and reading every song ends
// with bytes or an error, and the bytes come from inside the image. Each
// input is tried as it is and once more padded with zeros to the size its
// boot sector claims, so large and FAT16 geometries need no large inputs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk/directory_file.h"
#include "disk/fat_boot_sector.h"
#include "disk/fat_image.h"
#include "disk/image_reader.h"
#include "disk/song_list.h"
#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "engine/convert.h"
#include "tests/disk/recording_song_list.h"
#include "tests/disk/zero_padded_image.h"
#include "tests/fuzz/midi_check.h"

using namespace tembrix;

namespace {

// Padding beyond this would only slow the fuzzer down.
constexpr std::uint64_t kMaxPaddedSize = 8u << 20;

void ReadEverySong(std::unique_ptr<ImageReader> image) {
    const std::uint64_t imageSize = image->Size();
    auto opened = FatImage::Open(std::move(image), "fuzz.img");
    if (!opened) {
        Require(opened.error().path == "fuzz.img", "a refused image is named");
        return;
    }
    FatImage& disk = **opened;
    RecordingSongList list;
    FillSongList(list, &disk);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Expected<DiskFile> file = disk.ReadFile(SongFileName(slot));
        if (!file) {
            const Error& error = file.error();
            Require(!error.path.empty() && (error.systemError != 0 || !error.detail.empty()),
                    "a file that cannot be read says which and why");
            continue;
        }
        Require(file->bytes.size() <= imageSize, "a file holds no more than its image");
        SilentStatusWindow status;
        MemoryByteSource source(file->bytes);
        MemoryByteSink sink;
        const ConvertResult result = ConvertSong(status, source, file->bytes.size(), sink);
        Require(result || result.error().kind == ErrorKind::NotASong, "a song read off a disk converts or is too short");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    ReadEverySong(std::make_unique<MemoryImageReader>(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));

    if (size < kBootSectorSize) return 0;
    const Expected<FatGeometry> geometry = ParseBootSector(bytes.first(kBootSectorSize));
    if (geometry && geometry->TotalBytes() > size && geometry->TotalBytes() <= kMaxPaddedSize)
        ReadEverySong(std::make_unique<ZeroPaddedImage>(bytes, geometry->TotalBytes()));
    return 0;
}
