#include "bench/disk_conversion.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "bench/floor_io.h"
#include "bench/full_disk.h"
#include "bench/temp_folder.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"
#include "engine/byte_source.h"
#include "engine/convert.h"

namespace tembrix {

namespace {

class SlotList final : public SongList {
public:
    void Reset() override { slots.clear(); }
    void Append(const std::string&, int slotIndex) override { slots.push_back(slotIndex); }
    void ReportMissingDisk(std::string_view message) override { throw std::runtime_error(std::string(message)); }

    std::vector<int> slots;
};

} // namespace

std::string MidiFileName(int slotIndex) {
    const std::string song = SongFileName(slotIndex);
    return song.substr(0, song.rfind('.')) + ".mid";
}

std::vector<int> ConvertDiskIntoFolder(const std::string& diskPath, const std::string& folder, StatusWindow& statusWindow) {
    std::string error;
    const std::unique_ptr<DiskSource> disk = OpenDisk(diskPath, error);
    if (!disk) throw std::runtime_error(error);
    SlotList list;
    FillSongList(list, disk.get());
    for (const int slot : list.slots) {
        const std::string name = SongFileName(slot);
        const std::optional<DiskFile> song = disk->ReadFile(name, error);
        if (!song || !song->damage.empty()) throw std::runtime_error("cannot read " + name + ": " + error);
        MemoryByteSource source(song->bytes);
        const std::string destination = folder + "/" + MidiFileName(slot);
        const ConvertResult result = ConvertSong(statusWindow, source, song->bytes.size(), destination);
        if (!result.Clean() || result.outcome != ConvertOutcome::Completed)
            throw std::runtime_error(DescribeResult(result, name, destination));
    }
    return list.slots;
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
        SilentStatusWindow silent;
        made.songSlots = ConvertDiskIntoFolder(made.imagePath, made.outputFolder, silent);
        if (made.songSlots.size() != kFullDiskSongs) throw std::runtime_error("the disk lists the wrong number of songs");
        for (const int slot : made.songSlots) made.midiFiles.push_back(ReadWholeFile(output.PathOf(MidiFileName(slot))));
        return made;
    }();
    return fixture;
}

bool WholeDiskOutputIntact(const WholeDiskFixture& fixture) {
    for (std::size_t i = 0; i < fixture.songSlots.size(); ++i)
        if (ReadWholeFile(fixture.outputFolder + "/" + MidiFileName(fixture.songSlots[i])) != fixture.midiFiles[i]) return false;
    return true;
}

} // namespace tembrix
