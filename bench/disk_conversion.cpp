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
#include "conversion/native_platform.h"
#include "conversion/song_conversion.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"

namespace tembrix {

std::string MidiFileName(int slotIndex) {
    const std::string song = SongFileName(slotIndex);
    return song.substr(0, song.rfind('.')) + ".mid";
}

std::vector<int> ConvertDiskIntoFolder(const std::string& diskPath, const std::string& folder,
                                       ProgressObserver& progress) {
    const Expected<std::unique_ptr<DiskSource>> disk = OpenDisk(NativePlatform(), diskPath);
    if (!disk) throw std::runtime_error(Describe(disk.error()));
    const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), **disk);
    if (!songs) throw std::runtime_error(Describe(songs.error()));
    std::vector<int> slots;
    for (const UsedSlot& slot : songs->Songs()) {
        const std::string destination = folder + "/" + MidiFileName(slot.slotIndex);
        const ConversionResult result = songs->Convert(progress, {}, slot.slotIndex, {destination});
        if (!result) throw std::runtime_error(Describe(result.error()));
        if (result->cancelled || !result->damage.empty()) throw std::runtime_error(DescribeDamage(*result));
        slots.push_back(slot.slotIndex);
    }
    return slots;
}

const WholeDiskFixture& WholeDisk() {
    static const BenchFolder staging("disk-files");
    static const BenchFolder output("disk-midi");
    static const WholeDiskFixture fixture = [] {
        WholeDiskFixture made;
        made.imagePath = staging.PathOf("full.img");
        MakeFullDiskImage(staging.Path(), made.imagePath);
        made.imageSize = FileSize(made.imagePath);
        made.outputFolder = output.Path();
        NoProgress silent;
        made.songSlots = ConvertDiskIntoFolder(made.imagePath, made.outputFolder, silent);
        if (made.songSlots.size() != kFullDiskSongs)
            throw std::runtime_error("the disk lists the wrong number of songs");
        std::uint64_t checksum = Checksum({});
        for (const int slot : made.songSlots) {
            made.midiFiles.push_back(ReadWholeFile(output.PathOf(MidiFileName(slot))));
            checksum = Checksum(made.midiFiles.back(), checksum);
        }
        RequirePinned("the full disk", checksum, kWholeDiskChecksum);
        return made;
    }();
    return fixture;
}

bool WholeDiskOutputIntact(const WholeDiskFixture& fixture) {
    for (std::size_t i = 0; i < fixture.songSlots.size(); ++i)
        if (ReadWholeFile(fixture.outputFolder + "/" + MidiFileName(fixture.songSlots[i])) != fixture.midiFiles[i])
            return false;
    return true;
}

} // namespace tembrix
