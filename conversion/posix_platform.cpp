/*
 * Carries out the platform's file work with Linux system calls and reports failures as errno
 * values. Folders are held by descriptor and names looked up in it, so work stays in the same
 * folder even if its path is renamed. A new file starts unnamed or under a temporary name, is
 * written through PosixFile, and reaches its target name in Commit or vanishes in Discard. Files
 * and folders keep references into the platform, which must outlive them.
 */
#include "conversion/posix_platform.h"

#include "conversion/temporary_name.h"
#include "engine/utf8_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

namespace tembrix {

namespace {

FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISLNK(mode)) return FileKind::Link;
    if (S_ISFIFO(mode)) return FileKind::Pipe;
    if (S_ISCHR(mode)) return FileKind::CharacterDevice;
    if (S_ISBLK(mode)) return FileKind::BlockDevice;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    return FileKind::Other;
}

FileInfo InfoOf(const struct stat& info) {
    FileInfo file;
    file.kind = KindOf(info.st_mode);
    // Other kinds report 0 here; PosixFile::Info fills in the size of a block device afterwards.
    file.size = file.kind == FileKind::Regular ? static_cast<std::uint64_t>(info.st_size) : 0;
    file.identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    // Keeps the permission, set-id and sticky bits and drops the file type, which is already in
    // kind.
    file.permissions = static_cast<std::uint32_t>(info.st_mode & 07777);
    return file;
}

template <typename T>
SystemResult<T> Failed(int error) {
    return {T{}, error};
}

SystemResult<std::size_t> Counted(ssize_t done) {
    if (done < 0) return Failed<std::size_t>(errno);
    return {static_cast<std::size_t>(done)};
}

class PosixFile : public virtual OpenFile {
public:
    PosixFile(int fd, bool writable, const PosixCalls& calls) : fd_(fd), writable_(writable), calls_(calls) {}
    // Drops whatever error closing gives, so a caller who must know calls Close first. The
    // qualified name shows that no override is reached from a destructor.
    ~PosixFile() override { PosixFile::Close(); }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    // A descriptor opened without blocking reports EAGAIN while a pipe has a writer but no data;
    // poll then sleeps until something changes, which spares a busy loop. An interrupted call is
    // not retried here: EINTR goes to the caller.
    SystemResult<std::size_t> Read(std::span<std::uint8_t> out) override {
        for (;;) {
            const ssize_t got = calls_.read(fd_, out.data(), out.size());
            if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return Counted(got);
            pollfd wanted{fd_, POLLIN, 0};
            if (::poll(&wanted, 1, -1) < 0) return Failed<std::size_t>(errno);
        }
    }
    // Takes an explicit offset and leaves the file position alone, so it can be mixed with Read.
    SystemResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        return Counted(calls_.pread(fd_, out.data(), out.size(), static_cast<off_t>(offset)));
    }
    SystemResult<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
        return Counted(calls_.write(fd_, bytes.data(), bytes.size()));
    }
    SystemResult<std::size_t> WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        return Counted(::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)));
    }
    SystemResult<FileInfo> Info() override {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return Failed<FileInfo>(errno);
        FileInfo file = InfoOf(info);
        if (file.kind == FileKind::BlockDevice) {
            std::uint64_t size = 0;
            // fstat gives no usable size for a block device, so the kernel is asked for its bytes;
            // where that request fails, the end position serves instead.
            if (::ioctl(fd_, BLKGETSIZE64, &size) != 0) {
                const off_t end = ::lseek(fd_, 0, SEEK_END);
                if (end < 0) return Failed<FileInfo>(errno);
                size = static_cast<std::uint64_t>(end);
            }
            file.size = size;
        }
        return {file};
    }
    bool OpenForWriting() const override { return writable_; }
    int SetPermissions(std::uint32_t permissions) override {
        return ::fchmod(fd_, static_cast<mode_t>(permissions)) == 0 ? 0 : errno;
    }
    int SyncData() override { return ::fdatasync(fd_) == 0 ? 0 : errno; }
    int Close() override {
        if (fd_ < 0) return 0;
        // fd_ becomes -1 before the close, so a second Close or the destructor cannot close a
        // number that has since been given to another file.
        const int result = ::close(std::exchange(fd_, -1));
        // After EINTR the descriptor is gone on Linux: retrying could close another.
        return result == 0 || errno == EINTR ? 0 : errno;
    }

    int Descriptor() const override { return fd_; }

protected:
    const PosixCalls& Calls() const { return calls_; }

private:
    int fd_;
    bool writable_;
    const PosixCalls& calls_;
};

// A folder's descriptor, shared by the folder and the files made in it,
// which may outlive it.
class FolderDescriptor {
public:
    explicit FolderDescriptor(int fd) : fd_(fd) {}
    ~FolderDescriptor() { ::close(fd_); }
    FolderDescriptor(const FolderDescriptor&) = delete;
    FolderDescriptor& operator=(const FolderDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

using SharedFolder = std::shared_ptr<const FolderDescriptor>;

// The process number lets a later run tell whose file it was, and the atomic counter keeps names
// apart between threads of this process.
std::string NextTemporaryName() {
    static std::atomic<unsigned> counter{0};
    return TemporaryName(static_cast<std::uint64_t>(::getpid()), counter++);
}

// A name of our own. Created with O_EXCL and mode 0666, so the user's
// umask decides the mode as for any new file.
int CreateNamed(const PosixCalls& calls, int folder, std::string& name) {
    // Only a name already taken is tried again, with the next counter value, up to 101 attempts in
    // all; another error ends the loop at once. On failure errno is left for the caller.
    for (int attempt = 0;; ++attempt) {
        name = NextTemporaryName();
        const int fd = calls.openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
    }
}

// Errors that say a hard link cannot be made this way, so another way is worth trying. ENOENT
// belongs here because it is what the link through /proc gives when /proc is not mounted. EEXIST
// is absent: it means the target is taken.
bool CannotLink(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK || error == EXDEV ||
           error == ENOENT;
}

// A file written without a name where the file system can make one
// (O_TMPFILE), so that a killed run leaves nothing; given a name only at
// its commit. Elsewhere a hidden name of ours, removed by the next run.
// Every name is one in its folder's descriptor.
class PosixTemporary final : public PosixFile, public TemporaryFile {
public:
    PosixTemporary(int fd, SharedFolder folder, std::string name, const PosixCalls& calls)
        : PosixFile(fd, true, calls), folder_(std::move(folder)), name_(std::move(name)) {}
    // A temporary that was never committed leaves no name behind.
    ~PosixTemporary() override { PosixTemporary::Discard(); }

    // Works once: each path sets done_, and a second call gets EBADF. An unnamed file is linked to
    // its target, or copied under a temporary name where linking is not possible; a file with a
    // name is closed and then renamed.
    int Commit(const std::string& target, Replacing replacing) override {
        if (done_) return EBADF;
        // The target must be a bare name, since a slash would lead out of the folder held open.
        if (target.empty() || target.find('/') != std::string::npos) {
            Discard();
            return EINVAL;
        }
        if (name_.empty()) {
            const int linked = LinkUnnamed(target, replacing);
            // Success ends here, and so does an error that is not about linking, such as EEXIST
            // when nothing may be replaced. Closing then drops the unnamed file if it was not
            // linked.
            if (linked == 0 || !CannotLink(linked)) {
                Close();
                done_ = true;
                return linked;
            }
            if (const int named = GiveName(); named != 0) {
                Discard();
                return named;
            }
        }
        // Closed before the rename, so that a write error reported only at close keeps the file
        // from taking the target's name. After GiveName it is closed already and this gives 0.
        if (const int closed = Close(); closed != 0) {
            Discard();
            return closed;
        }
        const int error = replacing == Replacing::Allowed ? Rename(name_, target) : RenameNoReplace(target);
        // Must come before done_ is set, because Discard removes the temporary name only while
        // done_ is false.
        if (error != 0) Discard();
        done_ = true;
        return error;
    }

    // Can be repeated without effect. An unnamed file needs no unlink: it disappears with its last
    // descriptor.
    void Discard() override {
        Close();
        if (!done_ && !name_.empty()) ::unlinkat(Folder(), name_.c_str(), 0);
        done_ = true;
    }

private:
    int Folder() const { return folder_->Get(); }

    int Rename(const std::string& from, const std::string& to) const {
        return ::renameat(Folder(), from.c_str(), Folder(), to.c_str()) == 0 ? 0 : errno;
    }

    int LinkUnnamed(const std::string& target, Replacing replacing) {
        // Following this /proc link names the open file itself, which needs no special privilege,
        // unlike linking a descriptor directly with AT_EMPTY_PATH.
        const std::string self = fmt::format("/proc/self/fd/{}", Descriptor());
        // A free name takes the file in one step, whether or not it may replace.
        if (Calls().linkat(AT_FDCWD, self.c_str(), Folder(), target.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        // Goes on only when the target exists and may be replaced, because linkat cannot replace.
        if (replacing == Replacing::Never || errno != EEXIST) return errno;
        // rename() alone replaces in one step: the file needs a name first.
        for (int attempt = 0;; ++attempt) {
            const std::string name = NextTemporaryName();
            if (Calls().linkat(AT_FDCWD, self.c_str(), Folder(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                const int renamed = Rename(name, target);
                // The target was not replaced, so the extra name is taken away again and the error
                // returned.
                if (renamed != 0) ::unlinkat(Folder(), name.c_str(), 0);
                return renamed;
            }
            if (errno != EEXIST || attempt == 100) return errno;
        }
    }

    // For a file system that made an unnamed file but cannot link it: its
    // bytes copied under a name of ours.
    int GiveName() {
        std::string name;
        const int named = CreateNamed(Calls(), Folder(), name);
        if (named < 0) return errno;
        std::uint8_t buffer[64 * 1024];
        int error = 0;
        // Copies in blocks at explicit offsets, so the position left by the writer does not
        // matter: 150000 bytes go as 65536, 65536 and 18928, and a read of 0 ends the loop.
        for (off_t at = 0; error == 0;) {
            const ssize_t got = ::pread(Descriptor(), buffer, sizeof buffer, at);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                error = got < 0 ? errno : 0;
                break;
            }
            // A write may take less than it was offered; the rest is sent from where it stopped,
            // and an interrupted write is repeated.
            for (ssize_t put = 0; error == 0 && put < got;) {
                const ssize_t wrote = ::pwrite(named, buffer + put, static_cast<std::size_t>(got - put), at + put);
                if (wrote < 0 && errno != EINTR) error = errno;
                if (wrote > 0) put += wrote;
            }
            at += got;
        }
        struct stat info {};
        // The copy was created with default permissions, so it takes over those set on the unnamed
        // file.
        if (error == 0 && ::fstat(Descriptor(), &info) == 0) ::fchmod(named, info.st_mode & 07777);
        Close();
        if (::close(named) != 0 && error == 0 && errno != EINTR) error = errno;
        // Set even after an error: Commit then calls Discard, which needs the name to remove the
        // partial copy.
        name_ = std::move(name);
        return error;
    }

    // Never replaces what appeared at `target` meanwhile. Where rename cannot
    // refuse, a hard link can; where neither can, the name is looked at just
    // before an ordinary rename.
    int RenameNoReplace(const std::string& target) {
        if (Calls().renameat2(Folder(), name_.c_str(), Folder(), target.c_str(), RENAME_NOREPLACE) == 0) return 0;
        // These three mean that the kernel or the file system does not know the flag. Anything
        // else, EEXIST above all, is the answer.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
        // linkat refuses an existing name in one step, as the flag would have. For a moment the
        // file has both names, then the temporary one goes.
        if (Calls().linkat(Folder(), name_.c_str(), Folder(), target.c_str(), 0) == 0) {
            ::unlinkat(Folder(), name_.c_str(), 0);
            return 0;
        }
        if (!CannotLink(errno)) return errno;
        struct stat info {};
        if (::fstatat(Folder(), target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
        if (errno != ENOENT) return errno;
        return Rename(name_, target);
    }

    // Shared, so the descriptor stays open for the commit even when the folder object is gone.
    SharedFolder folder_;
    std::string name_; // empty while the file has no name
    // Set by a commit or a discard; from then on there is no temporary name of ours to remove.
    bool done_ = false;
};

// The names in the folder open on `folder`.
SystemResult<std::vector<std::string>> NamesIn(int folder) {
    // A descriptor of its own, because closedir closes the one it was given and reading moves its
    // position. It also allows for a folder held by O_PATH, which cannot itself be listed.
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return Failed<std::vector<std::string>>(errno);
    DIR* listing = ::fdopendir(own);
    if (listing == nullptr) {
        // Saved before the close, which may overwrite it.
        const int error = errno;
        ::close(own);
        return Failed<std::vector<std::string>>(error);
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error; a cleared errno is what tells them
    // apart.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(listing);
    if (error != 0) return Failed<std::vector<std::string>>(error);
    return {std::move(names)};
}

class PosixFolder final : public OpenFolder {
public:
    PosixFolder(int fd, std::string path, PosixPlatform& platform)
        : fd_(std::make_shared<FolderDescriptor>(fd)), path_(std::move(path)), platform_(platform) {}

    const std::string& Path() const override { return path_; }

    SystemResult<FileInfo> Status(const std::string& name) override {
        struct stat info {};
        // A link is described as itself and not as what it points to.
        if (::fstatat(fd_->Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Failed<FileInfo>(errno);
        return {InfoOf(info)};
    }

    SystemResult<std::unique_ptr<OpenFile>> OpenForReading(const std::string& name) override {
        // A link fails to open, and a pipe without a writer opens at once instead of hanging.
        const int fd =
            platform_.Calls().openat(fd_->Get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
        if (fd < 0) return Failed<std::unique_ptr<OpenFile>>(errno);
        return {std::make_unique<PosixFile>(fd, false, platform_.Calls())};
    }

    SystemResult<std::shared_ptr<OpenFolder>> Subfolder(const std::string& name, bool make) override {
        // A name that exists already is accepted at this point; O_DIRECTORY below refuses it if it
        // is not a folder.
        if (make && ::mkdirat(fd_->Get(), name.c_str(), 0777) != 0 && errno != EEXIST)
            return Failed<std::shared_ptr<OpenFolder>>(errno);
        const auto open = [&](int how) {
            return platform_.Calls().openat(fd_->Get(), name.c_str(), how | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
        };
        int fd = open(O_RDONLY);
        // O_PATH needs no read permission on the folder and is still enough to find and create
        // names in it.
        if (fd < 0 && errno == EACCES) fd = open(O_PATH);
        if (fd < 0) {
            const int error = errno;
            // With O_DIRECTORY a link can fail as "not a directory", so the name is looked at
            // again to report ELOOP for it. The first error is kept beforehand because Status may
            // change errno.
            const SystemResult<FileInfo> there = Status(name);
            return Failed<std::shared_ptr<OpenFolder>>(there && there.value.kind == FileKind::Link ? ELOOP : error);
        }
        return {std::make_shared<PosixFolder>(fd, JoinPath(path_, name), platform_)};
    }

    SystemResult<std::unique_ptr<TemporaryFile>> CreateTemporary() override {
        // Leftovers are cleared before the new file exists, through the descriptor already held.
        platform_.RemoveDeadTemporaries(fd_->Get(), path_);
        const PosixCalls& calls = platform_.Calls();
        // Read and write: a file system that cannot link it copies it under a name.
        const int unnamed = calls.openat(fd_->Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (unnamed >= 0) return {std::make_unique<PosixTemporary>(unnamed, fd_, std::string(), calls)};
        // These mean that the file system or kernel has no unnamed files. Other errors, such as a
        // lack of permission or space, are returned without trying a name.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return Failed<std::unique_ptr<TemporaryFile>>(errno);
        std::string name;
        const int fd = CreateNamed(calls, fd_->Get(), name);
        if (fd < 0) return Failed<std::unique_ptr<TemporaryFile>>(errno);
        return {std::make_unique<PosixTemporary>(fd, fd_, std::move(name), calls)};
    }

    int Sync() override {
        const int error = ::fsync(fd_->Get()) == 0 ? 0 : errno;
        // Some file systems cannot sync a folder, nor can a folder we may not
        // read be; their renames are as durable as they get.
        return error == EINVAL || error == EROFS || error == EBADF ? 0 : error;
    }

    int SyncFileSystem() override {
        if (::syncfs(fd_->Get()) == 0) return 0;
        // A folder we may not read cannot ask: each file flushes its own.
        return errno == EBADF ? ENOSYS : errno;
    }

private:
    SharedFolder fd_;
    std::string path_;
    PosixPlatform& platform_;
};

// At most nine digits, so the largest value, 999999999, fits the int that atoi returns in
// DescriptorNamed.
bool AllDigits(std::string_view text) {
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

int PosixCalls::OpenPath(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

int PosixCalls::OpenInFolder(int folder, const char* name, int flags, mode_t mode) {
    return ::openat(folder, name, flags, mode);
}

SystemResult<FileInfo> PosixPlatform::Status(const std::string& path, bool followLinks) {
    struct stat info {};
    if ((followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return Failed<FileInfo>(errno);
    return {InfoOf(info)};
}

SystemResult<std::string> PosixPlatform::Resolve(const std::string& path) {
    char resolved[PATH_MAX];
    // Resolves links and dots, and fails unless the whole path exists.
    if (::realpath(path.c_str(), resolved) == nullptr) return Failed<std::string>(errno);
    return {std::string(resolved)};
}

SystemResult<std::vector<std::string>> PosixPlatform::ListFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failed<std::vector<std::string>>(errno);
    SystemResult<std::vector<std::string>> names = NamesIn(fd);
    ::close(fd);
    return names;
}

SystemResult<std::unique_ptr<OpenFile>> PosixPlatform::OpenForReading(const std::string& path, ReadOptions options) {
    const int flags =
        O_RDONLY | O_CLOEXEC | (options.followLinks ? 0 : O_NOFOLLOW) | (options.waitForWriter ? 0 : O_NONBLOCK);
    const int fd = calls_.open(path.c_str(), flags, 0);
    if (fd < 0) return Failed<std::unique_ptr<OpenFile>>(errno);
    return {std::make_unique<PosixFile>(fd, false, calls_)};
}

SystemResult<std::unique_ptr<OpenFile>> PosixPlatform::OpenForWriting(const std::string& path) {
    // Neither creates nor truncates: the file or device must exist and keeps its contents until
    // they are written over.
    const int fd = calls_.open(path.c_str(), O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0) return Failed<std::unique_ptr<OpenFile>>(errno);
    return {std::make_unique<PosixFile>(fd, true, calls_)};
}

SystemResult<std::shared_ptr<OpenFolder>> PosixPlatform::OpenFolderAt(const std::string& path) {
    int fd = calls_.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    // A folder one may write into but not read (mode 0300) is held only to find names in.
    if (fd < 0 && errno == EACCES) fd = calls_.open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return Failed<std::shared_ptr<OpenFolder>>(errno);
    return {std::make_shared<PosixFolder>(fd, path, *this)};
}

void PosixPlatform::RemoveDeadTemporaries(int folder, const std::string& path) {
    if (!swept_.FirstVisit(path)) return;
    const auto gone = [](std::uint64_t process) {
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone counts as
        // gone: EPERM means it runs under another user. A number too large for a process id counts
        // as not gone, so its file stays.
        return process <= INT_MAX && ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
    };
    // A listing that failed has an empty value, so nothing is removed then.
    for (const std::string& name : DeadTemporaries(NamesIn(folder).value, static_cast<std::uint64_t>(::getpid()), gone))
        ::unlinkat(folder, name.c_str(), 0);
}

int PosixPlatform::DescriptorNamed(const std::string& path) {
    namespace fs = std::filesystem;
    // Written with the process number, since realpath turns /proc/self into that form. For process
    // 1234, /dev/stdout leads to /proc/self/fd/1, whose parent resolves to /proc/1234/fd, and the
    // result is 1.
    const std::string ownFolder = fmt::format("/proc/{}/fd", ::getpid());
    fs::path at(path);
    // Link by link: the last one, into /proc/self/fd, would lead on to the
    // file the descriptor is open on, and the descriptor's name is lost.
    for (int hop = 0; hop < 40; ++hop) {
        // A bare name has no parent and is looked for in the current folder.
        const fs::path parent = at.has_parent_path() ? at.parent_path() : fs::path(".");
        char folder[PATH_MAX];
        if (::realpath(parent.c_str(), folder) != nullptr && ownFolder == folder && AllDigits(at.filename().string()))
            return std::atoi(at.filename().c_str());
        char target[PATH_MAX];
        const ssize_t size = ::readlink(at.c_str(), target, sizeof target - 1);
        // Not a link, or not there: the path names no descriptor of ours. The limit on hops ends a
        // ring of links in the same way.
        if (size < 0) return -1;
        // readlink adds no terminating zero, so the string is built from the returned length.
        const fs::path next(std::string(target, static_cast<std::size_t>(size)));
        // A relative target counts from the folder that holds the link.
        at = next.is_absolute() ? next : parent / next;
    }
    return -1;
}

SystemResult<std::unique_ptr<OpenFile>> PosixPlatform::OpenDescriptor(int descriptor) {
    // A duplicate, so closing the returned file leaves the caller's descriptor open. Both share
    // one file position.
    const int fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return Failed<std::unique_ptr<OpenFile>>(errno);
    // Write-only and read-write descriptors both count as writable.
    const int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    return {std::make_unique<PosixFile>(fd, mode != O_RDONLY, calls_)};
}

int PosixPlatform::MayWriteInto(const std::string& folder) {
    // Making a name in a folder takes both write and search permission. AT_EACCESS asks for the
    // effective user, as the later opens will be judged.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int PosixPlatform::Remove(const std::string& path) {
    // Removes a link itself and not its target, and fails on a folder.
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

} // namespace tembrix
