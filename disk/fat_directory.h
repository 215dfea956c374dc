#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tembrix {

// A file of a FAT root directory, by its 8.3 name.
struct FatFileEntry {
    std::string name; // "TNB00000.SNG", as stored
    std::uint32_t firstCluster = 0;
    std::uint32_t size = 0;
};

// The plain files of a root directory, in stored order: deleted entries,
// volume labels, long-name parts and directories are left out, and the list
// ends at the first never-used entry.
std::vector<FatFileEntry> ListRootFiles(std::span<const std::uint8_t> rootDirectory);

// The first file whose 8.3 name is `name`, ignoring case.
std::optional<FatFileEntry> FindRootFile(const std::vector<FatFileEntry>& files, std::string_view name);

} // namespace tembrix
