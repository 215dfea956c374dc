#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform_interface.h"

namespace tembrix {

// Folders and files held in memory, for a host without a file system of its
// own (the browser) and for tests. Paths are '/'-separated; a relative one
// starts at the root. There are no links, pipes or devices, and nothing
// needs syncing.
class MemoryPlatform final : public Platform {
public:
    MemoryPlatform();

    // Makes the folder and those it is in.
    void AddFolder(const std::string& path);
    // Makes or replaces the file, and the folders it is in.
    void AddFile(const std::string& path, std::vector<std::uint8_t> bytes);
    // The file's bytes; nothing when no file is there.
    std::optional<std::vector<std::uint8_t>> Bytes(const std::string& path) const;
    // Bytes any one file may hold; a write past them fails with ENOSPC, as on a full disk.
    void SetFileCapacity(std::uint64_t bytes) { capacity_ = bytes; }
    // A folder nobody may make files in, as a read-only mount is.
    void SetReadOnly(const std::string& folder, bool readOnly);

    SystemResult<FileInfo> Status(const std::string& path, bool followLinks) override;
    SystemResult<std::string> Resolve(const std::string& path) override;
    SystemResult<std::vector<std::string>> ListFolder(const std::string& folder) override;
    SystemResult<std::unique_ptr<OpenFile>> OpenForReading(const std::string& path, ReadOptions options) override;
    SystemResult<std::unique_ptr<OpenFile>> OpenForWriting(const std::string& path) override;
    SystemResult<std::shared_ptr<OpenFolder>> OpenFolderAt(const std::string& path) override;
    int DescriptorNamed(const std::string&) override { return -1; }
    SystemResult<std::unique_ptr<OpenFile>> OpenDescriptor(int descriptor) override;
    int MayWriteInto(const std::string& folder) override;
    int Remove(const std::string& path) override;

    struct Node {
        FileKind kind = FileKind::Regular;
        std::shared_ptr<std::vector<std::uint8_t>> bytes; // files only
        std::uint64_t inode = 0;
        bool readOnly = false; // folders only
    };

    // Puts `bytes` at `target`: a temporary file's commit.
    int Place(const std::string& target, std::shared_ptr<std::vector<std::uint8_t>> bytes, Replacing replacing);
    std::uint64_t FileCapacity() const { return capacity_; }

private:
    int AddFolderLocked(const std::string& path);

    mutable std::mutex mutex_;
    std::map<std::string, Node> nodes_;
    std::uint64_t nextInode_ = 1;
    std::uint64_t capacity_ = UINT64_MAX;
};

} // namespace tembrix
