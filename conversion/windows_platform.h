#pragma once

#include <string>

#include "conversion/temporary_name.h"
#include "engine/platform_interface.h"

namespace tembrix {

// The platform of Windows: paths are UTF-8 and reach the system as UTF-16
// (the wide calls), its error codes come back in errno's terms, a file is
// put in place by MoveFileExW with write-through, and a raw floppy is a
// device path such as \\.\A:. Windows has no calls relative to a folder's
// handle: an open folder is held without sharing its deletion, so that
// neither it nor a folder above it can be renamed or replaced by a link
// while it is open, and names in it are reached by its path.
class WindowsPlatform final : public Platform {
public:
    SystemResult<FileInfo> Status(const std::string& path, bool followLinks) override;
    SystemResult<std::string> Resolve(const std::string& path) override;
    SystemResult<std::vector<std::string>> ListFolder(const std::string& folder) override;
    SystemResult<std::unique_ptr<OpenFile>> OpenForReading(const std::string& path, ReadOptions options) override;
    SystemResult<std::unique_ptr<OpenFile>> OpenForWriting(const std::string& path) override;
    SystemResult<std::shared_ptr<OpenFolder>> OpenFolderAt(const std::string& path) override;
    int DescriptorNamed(const std::string& path) override;
    SystemResult<std::unique_ptr<OpenFile>> OpenDescriptor(int descriptor) override;
    int MayWriteInto(const std::string& folder) override;
    int Remove(const std::string& path) override;

    // Temporary files that a killed run of ours left in `folder`, removed
    // the first time this process makes one there.
    void RemoveDeadTemporaries(const std::string& folder);

private:
    SweptFolders swept_;
};

// UTF-8 to the system's UTF-16 and back; empty for bytes that are not UTF-8.
std::wstring WideText(const std::string& text);
std::string Utf8Text(const std::wstring& text);

} // namespace tembrix
