#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tembrix {

// Everything the core asks of the system goes through a Platform: the POSIX
// one, the Windows one, or files held in memory (the browser, and tests).
// Failures are the system's code in errno's terms (ENOENT, EINTR, ...): the
// Windows implementation maps its own codes to those, as its C library does.

// A file by what it is, not by its name: on POSIX its device and inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

enum class FileKind { Regular, Folder, Link, Pipe, CharacterDevice, BlockDevice, Socket, Other };

struct FileInfo {
    FileKind kind = FileKind::Other;
    std::uint64_t size = 0; // of a regular file or a block device; 0 for the others
    FileIdentity identity;
    std::uint32_t permissions = 0; // the POSIX mode bits 07777
};

// A value, or the system's code for why there is none.
template <typename T>
struct SystemResult {
    T value{};
    int error = 0;
    explicit operator bool() const { return error == 0; }
};

// An open file, pipe or device. Closed when destroyed. Each call is one
// request to the system: a read or write may do less than asked, and
// fails with EINTR when a signal came first, for the caller to decide
// whether the run goes on.
class OpenFile {
public:
    virtual ~OpenFile() = default;

    // From where the file stands, as a pipe is read; 0 bytes at its end.
    // One left non-blocking by whoever shares it is waited on.
    virtual SystemResult<std::size_t> Read(std::span<std::uint8_t> out) = 0;
    virtual SystemResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    virtual SystemResult<std::size_t> Write(std::span<const std::uint8_t> bytes) = 0;
    virtual SystemResult<std::size_t> WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;

    virtual SystemResult<FileInfo> Info() = 0;
    virtual bool OpenForWriting() const = 0;
    virtual int SetPermissions(std::uint32_t permissions) = 0;
    // Returns once the written bytes would survive a power cut.
    virtual int SyncData() = 0;
    // Closes now, for a caller that must hear of a failure only the close
    // reports; any later call fails with EBADF.
    virtual int Close() = 0;
    // The system's descriptor, for a library that can only be handed one;
    // -1 where there is none.
    virtual int Descriptor() const { return -1; }
};

enum class Replacing { Allowed, Never };

// A file without a final name yet: written, then committed under its name
// or discarded. A process that dies before the commit leaves no file behind,
// or one that its next run in that folder removes.
class TemporaryFile : public virtual OpenFile {
public:
    // Closes the file and puts it under `name` in the folder it was made in
    // (a name with a separator is EINVAL). Under Replacing::Never EEXIST
    // when something is there (even if it appeared a moment ago), and what
    // is there stays. The temporary file is gone afterwards, whatever the
    // outcome.
    virtual int Commit(const std::string& name, Replacing replacing) = 0;
    // Throws it away; also done on destruction when not committed.
    virtual void Discard() = 0;
};

// A folder held open. Names in it are reached through it, never again
// through the path it was opened by: a link put in place of that path, or
// of a folder on the way, once it is open leads nowhere. No call follows a
// link that is a name in it.
class OpenFolder {
public:
    virtual ~OpenFolder() = default;

    // The path it was opened by, for messages.
    virtual const std::string& Path() const = 0;
    // What `name` in it is; a link as such.
    virtual SystemResult<FileInfo> Status(const std::string& name) = 0;
    // `name` in it, without waiting for a pipe's writer; ELOOP for a link.
    virtual SystemResult<std::unique_ptr<OpenFile>> OpenForReading(const std::string& name) = 0;
    // The folder `name` in it, made first when missing and `make` says so;
    // ELOOP for a link, ENOTDIR for what is not a folder.
    virtual SystemResult<std::shared_ptr<OpenFolder>> Subfolder(const std::string& name, bool make) = 0;
    // A new file in it with the permissions a new file gets there.
    virtual SystemResult<std::unique_ptr<TemporaryFile>> CreateTemporary() = 0;
    // Returns once its entries (the names just committed) would survive a power cut.
    virtual int Sync() = 0;
    // Returns once every byte written to the file system that holds it
    // would survive a power cut: one wait for many files. ENOSYS where that
    // cannot be asked; each file's SyncData then does it.
    virtual int SyncFileSystem() = 0;
};

struct ReadOptions {
    bool followLinks = true;
    // Whether opening a pipe with no writer waits for one (and may then be
    // interrupted); without waiting, it opens at once.
    bool waitForWriter = true;
};

class Platform {
public:
    virtual ~Platform() = default;

    // What `path` names: through links when `followLinks`, else a link as such.
    virtual SystemResult<FileInfo> Status(const std::string& path, bool followLinks) = 0;
    // The path with every link resolved, absolute; ENOENT when it names nothing.
    virtual SystemResult<std::string> Resolve(const std::string& path) = 0;
    // The names in a folder, without "." and "..", in no particular order.
    virtual SystemResult<std::vector<std::string>> ListFolder(const std::string& folder) = 0;

    virtual SystemResult<std::unique_ptr<OpenFile>> OpenForReading(const std::string& path,
                                                                   ReadOptions options = {}) = 0;
    // An existing file, device or pipe, neither created nor truncated.
    virtual SystemResult<std::unique_ptr<OpenFile>> OpenForWriting(const std::string& path) = 0;
    // The folder `path` names, held open; through links, as a path the
    // user gave may well lead through one.
    virtual SystemResult<std::shared_ptr<OpenFolder>> OpenFolderAt(const std::string& path) = 0;
    // A new file in the folder `folder` names.
    SystemResult<std::unique_ptr<TemporaryFile>> CreateTemporary(const std::string& folder) {
        SystemResult<std::shared_ptr<OpenFolder>> opened = OpenFolderAt(folder);
        if (!opened) return {nullptr, opened.error};
        return opened.value->CreateTemporary();
    }

    // The descriptor the host gave this process that `path` names (as
    // /dev/stdout or /dev/fd/3 do), or -1 when it names none.
    virtual int DescriptorNamed(const std::string& path) = 0;
    // A handle of one's own on the host's descriptor (standard input, say).
    virtual SystemResult<std::unique_ptr<OpenFile>> OpenDescriptor(int descriptor) = 0;

    // Whether this process may make files in `folder`, asked without making one.
    virtual int MayWriteInto(const std::string& folder) = 0;
    virtual int Remove(const std::string& path) = 0;
};

} // namespace tembrix
