/*
 * Fills a zeroed directory image slot by slot, so a slot that is not listed stays all zero.
 */
#include "tools/directory_writer.h"

#include <algorithm>

#include "disk/directory_file.h"

namespace tembrix {

std::vector<std::uint8_t> MakeDirectoryFile(const std::vector<SlotRecord>& slots) {
    std::vector<std::uint8_t> file(kDirectoryFileSize, 0);
    for (const SlotRecord& slot : slots) {
        const std::size_t offset = kSlotsOffset + kSlotSize * static_cast<std::size_t>(slot.slotIndex);
        // Low byte first. at() throws std::out_of_range when the slot lies past the end of the
        // file.
        file.at(offset) = static_cast<std::uint8_t>(slot.inUse & 0xFF);
        file.at(offset + 1) = static_cast<std::uint8_t>(slot.inUse >> 8);
        // A longer name is cut to the field; a shorter one is padded by the zeros already there.
        const std::size_t length = std::min(slot.name.size(), kSlotNameSize);
        std::copy_n(slot.name.begin(), length, file.begin() + static_cast<std::ptrdiff_t>(offset + kSlotNameOffset));
    }
    return file;
}

} // namespace tembrix
