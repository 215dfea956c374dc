/*
 * Drives the disk and conversion code end to end over one image, which may hold anything. A
 * refused image ends the run once its error is checked; otherwise all slots are tried, whatever
 * the directory lists, and a slot that cannot be read is passed over after its error is checked.
 * The MIDI bytes themselves are not examined here, only the result of converting.
 */
#include "tests/fuzz/read_every_song.h"

#include "disk/directory_file.h"
#include "disk/fat_image.h"
#include "disk/song_list.h"
#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "engine/convert.h"
#include "tests/fuzz/midi_check.h"

namespace tembrix {

void ReadEverySong(std::unique_ptr<ImageReader> image) {
    // Taken before the move below, which leaves `image` null; the size is needed later as the
    // bound for each file.
    const std::uint64_t imageSize = image->Size();
    auto opened = FatImage::Open(std::move(image), "fuzz.img");
    if (!opened) {
        Require(opened.error().path == "fuzz.img", "a refused image is named");
        return;
    }
    FatImage& disk = **opened;
    if (const Expected<DiskFile> directory = disk.ReadFile(kDirectoryFileName))
        for (const UsedSlot& slot : ListUsedSlots(directory->bytes))
            Require(slot.slotIndex >= 0 && slot.slotIndex < kSlotCount, "a listed slot is one of the disk's");
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Expected<DiskFile> file = disk.ReadFile(SongFileName(slot));
        if (!file) {
            const Error& error = file.error();
            Require(!error.path.empty() && (error.systemError != 0 || !error.detail.empty()),
                    "a file that cannot be read says which and why");
            continue;
        }
        Require(file->bytes.size() <= imageSize, "a file holds no more than its image");
        NoProgress status;
        MemoryByteSource source(file->bytes);
        MemoryByteSink sink;
        const ConvertResult result = ConvertSong(status, StopToken{}, source, file->bytes.size(), sink);
        Require(result || result.error().kind == ErrorKind::NotASong,
                "a song read off a disk converts or is too short");
    }
}

} // namespace tembrix
