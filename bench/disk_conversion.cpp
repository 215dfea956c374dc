/*
 * Turns a whole disk image into MIDI files, either in a folder through the batch or in memory song
 * by song, and keeps one reference result for later comparison. Both converters first open the
 * disk and then its songs, and turn an error from any step into an exception. WholeDisk runs the
 * folder converter once on a generated full disk and stores the bytes it wrote;
 * WholeDiskOutputIntact reads that folder again and compares it with them.
 */
#include "bench/disk_conversion.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "bench/floor_io.h"
#include "bench/full_disk.h"
#include "bench/pinned_output.h"
#include "bench/temp_folder.h"
#include "conversion/describe.h"
#include "conversion/disk_batch.h"
#include "conversion/native_platform.h"
#include "conversion/song_conversion.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"

namespace tembrix {

std::vector<ConvertedFile> ConvertDiskIntoFolder(const std::string& diskPath, const std::string& folder,
                                                 ProgressObserver& progress) {
    const Expected<std::unique_ptr<DiskSource>> disk = OpenDisk(NativePlatform(), diskPath);
    if (!disk) throw std::runtime_error(Describe(disk.error()));
    const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), **disk);
    if (!songs) throw std::runtime_error(Describe(songs.error()));
    const Expected<BatchFolder> into = OpenBatchFolder(NativePlatform(), folder, diskPath, false, false);
    if (!into) throw std::runtime_error(Describe(into.error()));
    BatchObserver unheard;
    std::vector<ConvertedFile> files;
    for (const SongOutcome& song :
         RunDiskBatch(progress, {}, *songs, PlanSongs(songs->Songs()), *into, BatchRules{}, unheard)) {
        // One song left unwritten or damaged fails the whole call, so a returned list has an entry
        // for each outcome of the batch.
        if (song.fate != SongFate::Converted) throw std::runtime_error(song.path + " was not written");
        if (song.Damaged()) throw std::runtime_error(DescribeDamage(song.report));
        files.push_back({song.song.slot.slotIndex, song.song.fileName});
    }
    return files;
}

std::vector<std::vector<std::uint8_t>> ConvertDiskInMemory(const std::string& diskPath, ProgressObserver& progress) {
    const Expected<std::unique_ptr<DiskSource>> disk = OpenDisk(NativePlatform(), diskPath);
    if (!disk) throw std::runtime_error(Describe(disk.error()));
    const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), **disk);
    if (!songs) throw std::runtime_error(Describe(songs.error()));
    std::vector<std::vector<std::uint8_t>> files;
    for (const SongSlot& slot : songs->Songs()) {
        ConversionResult result = songs->Convert(progress, {}, slot.slotIndex, Destination::Memory());
        if (!result) throw std::runtime_error(Describe(result.error()));
        files.push_back(std::move(result->midi));
    }
    return files;
}

const WholeDiskFixture& WholeDisk() {
    // Both folders are declared before the fixture, so they exist when its initializer runs and
    // are removed only after it is destroyed. If the initializer throws, the next call runs it
    // again with the same two folders.
    static const BenchFolder staging("disk-files");
    static const BenchFolder output("disk-midi");
    static const WholeDiskFixture fixture = [] {
        WholeDiskFixture made;
        made.imagePath = staging.PathOf("full.img");
        MakeFullDiskImage(staging.Path(), made.imagePath);
        made.imageSize = FileSize(made.imagePath);
        made.outputFolder = output.Path();
        NoProgress silent;
        made.files = ConvertDiskIntoFolder(made.imagePath, made.outputFolder, silent);
        if (made.files.size() != kFullDiskSongs) throw std::runtime_error("the disk lists the wrong number of songs");
        // The checksum of no bytes is the starting value, and each file's result goes into the
        // next call, so one number covers all the files in list order.
        std::uint64_t checksum = Checksum({});
        for (const ConvertedFile& file : made.files) {
            made.midiFiles.push_back(ReadWholeFile(output.PathOf(file.name)));
            checksum = Checksum(made.midiFiles.back(), checksum);
        }
        RequirePinned("the full disk", checksum, kWholeDiskChecksum);
        return made;
    }();
    return fixture;
}

bool WholeDiskOutputIntact(const WholeDiskFixture& fixture) {
    // Entry i of both lists belongs to the same song. A missing file does not give false:
    // ReadWholeFile throws when it asks for the size. Extra files in the folder go unnoticed.
    for (std::size_t i = 0; i < fixture.files.size(); ++i)
        if (ReadWholeFile(fixture.outputFolder + "/" + fixture.files[i].name) != fixture.midiFiles[i]) return false;
    return true;
}

} // namespace tembrix
