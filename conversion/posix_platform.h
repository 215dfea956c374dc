#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "conversion/temporary_name.h"
#include "engine/platform_interface.h"

namespace tembrix {

// The system calls the POSIX platform makes where a file system may refuse
// or a signal may interrupt, so that a test can have them fail as such a
// system would.
struct PosixCalls {
    int (*open)(const char* path, int flags, mode_t mode) = OpenPath;
    int (*openat)(int folder, const char* name, int flags, mode_t mode) = OpenInFolder;
    ssize_t (*read)(int fd, void* buffer, std::size_t count) = ::read;
    ssize_t (*write)(int fd, const void* buffer, std::size_t count) = ::write;
    ssize_t (*pread)(int fd, void* buffer, std::size_t count, off_t offset) = ::pread;
    int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) = ::renameat2;
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags) = ::linkat;

    static int OpenPath(const char* path, int flags, mode_t mode);
    static int OpenInFolder(int folder, const char* name, int flags, mode_t mode);
};

// The platform of Linux and its kin.
class PosixPlatform final : public Platform {
public:
    explicit PosixPlatform(PosixCalls calls = {}) : calls_(calls) {}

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

    // Temporary files that a killed run of ours left in the folder open on
    // `folder` (known as `path`), removed the first time this process makes
    // one there.
    void RemoveDeadTemporaries(int folder, const std::string& path);
    const PosixCalls& Calls() const { return calls_; }

private:
    PosixCalls calls_;
    SweptFolders swept_;
};

} // namespace tembrix
