/*
 * Lists the slots in use from the raw bytes of a directory file, keeping each slot's own index
 * although empty slots between them are skipped.
 */
#include "disk/directory_file.h"

#include <algorithm>

#include "engine/byte_cursor.h"

namespace tembrix {

std::vector<UsedSlot> ListUsedSlots(std::span<const std::uint8_t> directoryFile) {
    std::vector<UsedSlot> slots;
    for (int slotIndex = 0; slotIndex < kSlotCount; ++slotIndex) {
        const std::size_t offset = kSlotsOffset + kSlotSize * static_cast<std::size_t>(slotIndex);
        // The name ends the slot, so a slot cut anywhere is not listed.
        if (directoryFile.size() < offset + kSlotSize) break;
        // A slot whose first word is 0 holds no song.
        if (ReadLe16(directoryFile, offset).value_or(0) == 0) continue;
        const auto name = directoryFile.subspan(offset + kSlotNameOffset, kSlotNameSize);
        // A name of all 16 bytes has no NUL, and is then taken whole.
        const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
        slots.push_back({slotIndex, std::string(name.begin(), end)});
    }
    return slots;
}

} // namespace tembrix
