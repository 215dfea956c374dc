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
    std::string error;
    auto disk = FatImage::Open(std::move(image), "fuzz.img", error);
    if (!disk) {
        Require(error.find("fuzz.img") != std::string::npos, "a refused image is named");
        return;
    }
    RecordingSongList list;
    FillSongList(list, disk.get());
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto file = disk->ReadFile(SongFileName(slot), error);
        if (!file) {
            Require(!error.empty(), "a file that cannot be read says why");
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

    std::string why;
    const auto geometry = size >= kBootSectorSize ? ParseBootSector(bytes.first(kBootSectorSize), why) : std::nullopt;
    if (geometry && geometry->TotalBytes() > size && geometry->TotalBytes() <= kMaxPaddedSize)
        ReadEverySong(std::make_unique<ZeroPaddedImage>(bytes, geometry->TotalBytes()));
    return 0;
}
