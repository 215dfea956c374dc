#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tembrix {

inline constexpr std::string_view kDirectoryFileName = "mc500dir.tnb";
inline constexpr int kSlotCount = 120;
inline constexpr std::size_t kSlotsOffset = 256;
inline constexpr std::size_t kSlotSize = 32;
inline constexpr std::size_t kSlotNameOffset = 16;
inline constexpr std::size_t kSlotNameSize = 16;
inline constexpr std::size_t kDirectoryFileSize = kSlotsOffset + kSlotSize * kSlotCount;

// A slot of the directory file that holds a song.
struct UsedSlot {
    int slotIndex = 0;
    std::string name; // raw bytes of the disk, up to the first NUL
};

// The used slots of a directory file, in slot order. A file cut short lists
// only the slots it holds whole, so every index returned is one of a slot in use.
std::vector<UsedSlot> ListUsedSlots(std::span<const std::uint8_t> directoryFile);

} // namespace tembrix
