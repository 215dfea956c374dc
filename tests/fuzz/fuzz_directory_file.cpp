// Any bytes as a directory file: the songs listed are only whole slots in
// use, in slot order, each naming its song file; without the file, nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "disk/directory_file.h"
#include "disk/song_list.h"
#include "tests/disk/memory_disk.h"
#include "tests/fuzz/midi_check.h"

using namespace tembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryDisk disk;
    disk.Put(kDirectoryFileName, std::vector<std::uint8_t>(data, data + size));
    const Expected<DiskFile> directory = disk.ReadFile(kDirectoryFileName);
    Require(directory.has_value(), "a disk with a directory file reads it");

    int previous = -1;
    for (const UsedSlot& slot : ListUsedSlots(directory->bytes)) {
        Require(slot.slotIndex > previous && slot.slotIndex < kSlotCount, "slots come once each, in order");
        const std::size_t slotEnd = kSlotsOffset + kSlotSize * static_cast<std::size_t>(slot.slotIndex + 1);
        Require(slotEnd <= size, "only slots the file holds whole are listed");
        Require(slot.name.size() <= kSlotNameSize && slot.name.find('\0') == std::string::npos,
                "a name stops at its NUL");
        Require(SongFileName(slot.slotIndex).size() == 12, "a song file is tnb000XX.sng");
        previous = slot.slotIndex;
    }

    // A disk whose directory file is gone lists nothing.
    MemoryDisk bare;
    bare.Put(SongFileName(0), std::vector<std::uint8_t>(data, data + size));
    Require(!bare.ReadFile(kDirectoryFileName), "a disk without a directory file has none to list");
    return 0;
}
