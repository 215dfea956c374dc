/*
 * Builds small song disks for the command-line tests, either as a folder or as a floppy image.
 * Both forms write the directory file from the same slots and names and derive the song file names
 * alike, so a test can use either for the same songs.
 */
#include "tests/cli/test_disk.h"

#include "disk/ascii_case.h"
#include "disk/song_list.h"
#include "tests/cli/cli_fixture.h"
#include "tools/directory_writer.h"

namespace tembrix {

namespace {

std::vector<SlotRecord> Slots(const std::vector<DiskSong>& songs) {
    std::vector<SlotRecord> slots;
    for (const DiskSong& song : songs) slots.push_back({.slotIndex = song.slotIndex, .name = song.name});
    return slots;
}

} // namespace

SongSpec TinySong(int seed) {
    SongSpec song;
    song.measures = {{0xF4, 0, 4}, {0xF2, 0, 6}};
    song.baseTempo = static_cast<std::uint8_t>(100 + seed);
    // Seeds 0 to 11 give keys 60 to 71, then they repeat; the tempo goes on rising, so seeds 0 and
    // 12 still differ.
    const auto key = static_cast<std::uint8_t>(60 + seed % 12);
    song.tracks[0] = {NoteRecord(0, 0, key, 100, 96), NoteRecord(96, 0, static_cast<std::uint8_t>(key + 2), 90, 48),
                      ControlChangeRecord(0, 0, 7, 100), EndRecord()};
    return song;
}

void WriteFolderDisk(const std::filesystem::path& folder, const std::vector<DiskSong>& songs) {
    std::filesystem::create_directories(folder);
    WriteFile(folder / "MC500DIR.TNB", MakeDirectoryFile(Slots(songs)));
    for (const DiskSong& song : songs) WriteFile(folder / AsciiUpper(SongFileName(song.slotIndex)), song.bytes);
}

FatImageBuilder ImageDisk(const std::vector<DiskSong>& songs, std::vector<std::uint32_t>* firstClusters) {
    FatImageBuilder image;
    // FAT numbers its data clusters from 2. The lambda shares this counter, so each file starts
    // where the one before ended.
    std::uint32_t next = 2;
    const auto clustersFor = [&](std::size_t size) {
        std::vector<std::uint32_t> clusters;
        // Rounds up to whole clusters: with 1024-byte clusters, 1025 bytes take two. An empty file
        // still gets one, so front() below has something to return.
        for (std::size_t done = 0; done < std::max<std::size_t>(size, 1); done += image.ClusterBytes())
            clusters.push_back(next++);
        return clusters;
    };
    const Bytes directory = MakeDirectoryFile(Slots(songs));
    image.AddFile("MC500DIR.TNB", directory, clustersFor(directory.size()));
    for (const DiskSong& song : songs) {
        const std::vector<std::uint32_t> clusters = clustersFor(song.bytes.size());
        if (firstClusters) firstClusters->push_back(clusters.front());
        image.AddFile(AsciiUpper(SongFileName(song.slotIndex)), song.bytes, clusters);
    }
    return image;
}

} // namespace tembrix
