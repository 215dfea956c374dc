/*
 * Walks the 32-byte entries of a root directory and turns those of plain files into names with a
 * dot, first clusters and sizes. Names keep the disk's bytes; case is set aside only when one is
 * looked up.
 */
#include "disk/fat_directory.h"

#include "disk/ascii_case.h"
#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

constexpr std::size_t kEntrySize = 32;
constexpr std::uint8_t kNeverUsed = 0x00;
constexpr std::uint8_t kDeleted = 0xE5;
constexpr std::uint8_t kEscapedE5 = 0x05; // a name that really starts with 0xE5
constexpr std::uint8_t kAttrVolumeLabel = 0x08;
constexpr std::uint8_t kAttrDirectory = 0x10;
constexpr std::uint8_t kAttrLongName = 0x0F;

// Short fields are padded with spaces at the end; one of spaces alone gives an empty string.
std::string TrimmedField(std::span<const std::uint8_t> field) {
    std::size_t length = field.size();
    while (length > 0 && field[length - 1] == ' ') --length;
    return std::string(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(length));
}

} // namespace

std::vector<FatFileEntry> ListRootFiles(std::span<const std::uint8_t> rootDirectory) {
    std::vector<FatFileEntry> files;
    // A remainder shorter than an entry is ignored.
    for (std::size_t offset = 0; offset + kEntrySize <= rootDirectory.size(); offset += kEntrySize) {
        const auto entry = rootDirectory.subspan(offset, kEntrySize);
        if (entry[0] == kNeverUsed) break;
        const std::uint8_t attributes = entry[11];
        if (entry[0] == kDeleted || attributes == kAttrLongName || (attributes & (kAttrVolumeLabel | kAttrDirectory)))
            continue;
        std::string name = TrimmedField(entry.subspan(0, 8));
        // 0xE5 in first place would mean deleted, so the disk stores 0x05 for it. As 0x05 is no
        // space, the trimmed name has a first character to replace.
        if (entry[0] == kEscapedE5) name[0] = static_cast<char>(kDeleted);
        const std::string extension = TrimmedField(entry.subspan(8, 3));
        // Without an extension the name gets no dot.
        if (!extension.empty()) name += "." + extension;
        files.push_back({std::move(name), *ReadLe16(entry, 26), *ReadLe32(entry, 28)});
    }
    return files;
}

std::optional<FatFileEntry> FindRootFile(const std::vector<FatFileEntry>& files, std::string_view name) {
    // Stored order decides between entries of the same name.
    for (const FatFileEntry& file : files)
        if (EqualsIgnoringAsciiCase(file.name, name)) return file;
    return std::nullopt;
}

} // namespace tembrix
