/*
 * Drives the disk and conversion code with an image of any content and requires what must hold
 * whatever the bytes are. CheckForm takes the outcome of opening an image form, checks the sectors
 * and then hands the image on to be mounted and its songs converted. Refusals are accepted at each
 * stage as long as they carry an explanation.
 */
#include "tests/fuzz/every_song.h"

#include <algorithm>
#include <vector>

#include "disk/directory_file.h"
#include "disk/fat_image.h"
#include "disk/song_list.h"
#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "engine/convert.h"
#include "tests/disk/recording_song_list.h"
#include "tests/fuzz/midi_check.h"

namespace tembrix {

void ReadEverySong(std::unique_ptr<ImageReader> image) {
    // Taken now, because the image is moved into the volume on the next line.
    const std::uint64_t imageSize = image->Size();
    auto opened = FatImage::Open(std::move(image), "fuzz.img");
    if (!opened) {
        Require(opened.error().path == "fuzz.img", "a refused image is named");
        return;
    }
    FatImage& disk = **opened;
    RecordingSongList list;
    // What the list records is not looked at; filling it from any directory just has to come
    // through.
    FillSongList(list, &disk);
    // Each slot is tried by its file name, whatever the list has shown.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Expected<DiskFile> file = disk.ReadFile(SongFileName(slot));
        if (!file) {
            const Error& error = file.error();
            Require(!error.path.empty() && (error.systemError != 0 || !error.detail.empty()),
                    "a file that cannot be read says which and why");
            // One unreadable file says nothing about the others, so the walk goes on.
            continue;
        }
        Require(file->bytes.size() <= imageSize, "a file holds no more than its image");
        SilentStatusWindow status;
        MemoryByteSource source(file->bytes);
        MemoryByteSink sink;
        const ConvertResult result = ConvertSong(status, source, file->bytes.size(), sink);
        // NotASong is the only error a conversion may end with.
        Require(result || result.error().kind == ErrorKind::NotASong, "a song read off a disk converts or is too short");
    }
}

void CheckSectors(ImageReader& image) {
    // Only the start: a form may describe a disk far larger than its file.
    std::vector<std::uint8_t> start(static_cast<std::size_t>(std::min<std::uint64_t>(image.Size(), 64 * 1024)));
    Require(image.ReadAt(0, start), "the sectors of an opened image read");
    std::vector<std::uint8_t> past(1);
    // The first byte outside must be refused, even for an image of size 0.
    Require(!image.ReadAt(image.Size(), past), "nothing reads past the sectors");
    for (const std::string& damage : image.Damage(0, image.Size()))
        Require(damage.starts_with("cylinder "), "damage names a place on the disk");
}

void CheckForm(Expected<std::unique_ptr<ImageReader>> image) {
    if (!image) {
        Require(!image.error().detail.empty(), "a refused image form says why");
        return;
    }
    // The sectors come first, because ReadEverySong takes the image over.
    CheckSectors(**image);
    ReadEverySong(std::move(*image));
}

} // namespace tembrix
