// Any bytes as a directory file: the song list holds only whole slots in use,
// in slot order, and each gives a song path; without the file, nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "disk/directory_file.h"
#include "disk/song_list.h"
#include "tests/disk/memory_disk.h"
#include "tests/disk/recording_song_list.h"
#include "tests/fuzz/midi_check.h"

using namespace tembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryDisk disk;
    disk.Put(kDirectoryFileName, std::vector<std::uint8_t>(data, data + size));
    RecordingSongList list;
    FillSongList(list, &disk);
    Require(list.messages.empty(), "a disk with a directory file is never missing");

    int previous = -1;
    for (const auto& [name, slotIndex] : list.items) {
        Require(slotIndex > previous && slotIndex < kSlotCount, "slots come once each, in order");
        const std::size_t slotEnd = kSlotsOffset + kSlotSize * static_cast<std::size_t>(slotIndex + 1);
        Require(slotEnd <= size, "only slots the file holds whole are listed");
        Require(name.size() <= kSlotNameSize && name.find('\0') == std::string::npos, "a name stops at its NUL");
        Require(BuildSongPath("A", slotIndex).size() == 15, "a song path is A:\\tnb000XX.sng");
        previous = slotIndex;
    }

    // The same list refilled from a disk whose directory file is gone: the
    // songs listed before go, and the disk is reported missing.
    MemoryDisk bare;
    bare.Put(SongFileName(0), std::vector<std::uint8_t>(data, data + size));
    FillSongList(list, &bare);
    Require(list.items.empty() && list.messages.size() == 1 && list.resets == 2,
            "a disk without a directory file lists nothing and is missing");
    return 0;
}
