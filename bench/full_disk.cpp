#include "bench/full_disk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "bench/floor_io.h"
#include "disk/ascii_case.h"
#include "disk/directory_file.h"
#include "disk/song_list.h"
#include "tools/directory_writer.h"
#include "tools/song_writer.h"

namespace tembrix {

namespace {

constexpr std::int32_t kChordStep = 96;

// Records per instrument track that fill six clusters of 1 KiB with a song,
// and five for the songs that would no longer fit.
constexpr std::size_t kLargeSongRecords = 113;
constexpr std::size_t kSmallSongRecords = 92;
constexpr int kLargeSongs = 100;

// Chords with gates that reach into the next chord, as on a real disk.
std::vector<SongRecord> InstrumentTrack(int slot, int track, std::size_t records) {
    const auto channel = static_cast<std::uint8_t>(track);
    std::vector<TimedRecord> timed = {{0, ProgramChangeRecord(0, channel, static_cast<std::uint8_t>(slot))},
                                      {0, ControlChangeRecord(0, channel, 7, 100)}};
    std::int32_t end = 0;
    for (std::size_t i = 0; timed.size() + 1 < records; ++i) {
        const std::int32_t tick = static_cast<std::int32_t>(i / 3) * kChordStep;
        // Kept under 0x80: a higher key is damage, and left out of the file.
        const auto key =
            static_cast<std::uint8_t>(36 + (slot + track * 5 + static_cast<int>(i / 3) % 12) % 60 + (i % 3) * 4);
        const auto gate = static_cast<std::uint16_t>(80 + (i * 37) % 120);
        timed.push_back({tick, NoteRecord(0, channel, key, 90, gate)});
        end = std::max(end, tick + gate);
    }
    timed.push_back({end, EndRecord()});
    return AtTicks(timed);
}

std::vector<std::uint8_t> DiskSong(int slot) {
    const std::size_t records = slot < kLargeSongs ? kLargeSongRecords : kSmallSongRecords;
    SongSpec song;
    song.baseTempo = static_cast<std::uint8_t>(80 + slot);
    for (std::size_t t = 0; t < song.trackOutputs.size(); ++t) song.trackOutputs[t] = t < 4 ? 0x90 : 0xA0;
    for (int bar = 0; bar < 12; ++bar)
        song.measures.push_back(bar % 4 == 3 ? MeasureListEntry{0xF4, 0, 3} : MeasureListEntry{0xF4, 0, 4});
    song.setup = AtTicks({{1536, TempoChangeRecord(0, 288)}, {3072, TempoChangeRecord(0, 224)}, {4608, EndRecord()}});
    for (int t = 0; t < 8; ++t) song.tracks[static_cast<std::size_t>(t)] = InstrumentTrack(slot, t, records);
    return BuildSongFile(song);
}

void Run(const std::string& command) {
    if (std::system((command + " >/dev/null").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

} // namespace

void MakeFullDiskImage(const std::string& stagingFolder, const std::string& imagePath) {
    std::vector<SlotRecord> slots;
    std::string files;
    for (int slot = 0; slot < kFullDiskSongs; ++slot) {
        char name[17];
        std::snprintf(name, sizeof name, "SONG %03d", slot + 1);
        slots.push_back({slot, 1, name});
        const std::string path = stagingFolder + "/" + AsciiUpper(SongFileName(slot));
        WriteInOneCall(path, DiskSong(slot));
        files += " '" + path + "'";
    }
    const std::string directory = stagingFolder + "/" + AsciiUpper(kDirectoryFileName);
    WriteInOneCall(directory, MakeDirectoryFile(slots));

    // A 720K floppy's usual root folder has 112 entries: too few for 121 files.
    Run(std::string(TEMBRIX_MKFS_FAT) + " -C -F 12 -r 224 -n MC500 '" + imagePath + "' 720");
    Run(std::string("MTOOLS_NO_VFAT=1 ") + TEMBRIX_MCOPY + " -i '" + imagePath + "' '" + directory + "'" + files +
        " ::");
}

} // namespace tembrix
