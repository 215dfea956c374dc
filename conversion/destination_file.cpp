/*
 * Makes regular files appear whole or not at all. Examine first decides, creating nothing, whether
 * the name may be used and, for a typed path, where a link leads. Open then writes a device, a
 * pipe or a descriptor of this process directly, and gives anything else a temporary in the
 * target's folder, which Commit renames into place. An empty temporary_ marks a direct destination
 * as well as a committed or discarded one, so Commit and Discard then touch no name.
 */
#include "conversion/destination_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "conversion/descriptor_path.h"
#include "engine/platform.h"

namespace tembrix {

namespace {

Unexpected Refused(ErrorKind kind, const std::string& path, int systemError = 0) {
    return Fail({kind, path, systemError});
}

std::string FolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Where a typed path that is a link really writes: the file it names.
std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// A name of our own beside the final one. Created with O_EXCL and mode
// 0666, so the user's umask decides the mode as for any new file.
Expected<UniqueFd> CreateTemporary(const std::string& folder, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
        name = fmt::format("{}/.tembrix-{}-{}.part", folder, ::getpid(), counter++);
        UniqueFd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.Valid()) return fd;
        // Only a name already taken moves on to the next number, for 101 tries at most; callers
        // fill in the path left empty here.
        if (errno != EEXIST || attempt == 100) return Fail({ErrorKind::DestinationUnavailable, {}, errno});
    }
}

// Renames without ever replacing what appeared at `to` meanwhile. Falls back
// to a hard link on file systems whose rename cannot refuse.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL comes from a file system that does not know the flag, ENOSYS from a kernel without
    // the call; any other error, EEXIST among them, is final. The hard link below also fails when
    // the name is taken, so testing and placing stay one step.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

// What is in the way of a file, said as such: no --force could replace it.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return {};
}

Unexpected NotAFile(const std::string& path, mode_t mode) {
    return Fail({ErrorKind::DestinationNotAFile, path, 0, KindOf(mode)});
}

// What is at a destination's name, once it passed the refusals.
struct Found {
    std::string target;
    bool exists = false;
    struct stat info {};
};

// The order of the tests decides the message: a guarded file is reported as an input whatever the
// policy, and a folder under CreateNew as not a file rather than as already there.
Expected<Found> Examine(const std::string& path, DestinationPolicy policy, const std::vector<FileIdentity>& guarded) {
    const bool typed = policy == DestinationPolicy::Replace;
    Found found{typed ? Resolved(path) : path};
    struct stat& info = found.info;
    // A typed name is judged by the file behind it, a name of ours by what carries it: a link
    // there is seen as a link, with its own inode.
    found.exists = (typed ? ::stat(found.target.c_str(), &info) : ::lstat(found.target.c_str(), &info)) == 0;
    if (!found.exists) return found;
    if (IsOneOf({info.st_dev, info.st_ino}, guarded)) return Refused(ErrorKind::DestinationIsInput, path);
    // A folder typed as the file to write cannot be created, as any program says.
    if (S_ISDIR(info.st_mode) && typed) return Refused(ErrorKind::DestinationUnavailable, path, EISDIR);
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode) && !typed) return NotAFile(path, info.st_mode);
    if (policy == DestinationPolicy::CreateNew) return Refused(ErrorKind::DestinationExists, path, EEXIST);
    return found;
}

} // namespace

std::vector<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return {};
    return {{info.st_dev, info.st_ino}};
}

std::vector<FileIdentity> IdentityOfDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {};
    return {{info.st_dev, info.st_ino}};
}

// Inode numbers repeat across file systems, so both fields must agree; two hard links to one file
// do match.
bool IsOneOf(const FileIdentity& file, const std::vector<FileIdentity>& files) {
    return std::any_of(files.begin(), files.end(), [&](const FileIdentity& other) {
        return other.device == file.device && other.inode == file.inode;
    });
}

Expected<void> DestinationFile::Check(const std::string& path, DestinationPolicy policy,
                                      const std::vector<FileIdentity>& guarded) {
    if (Expected<Found> found = Examine(path, policy, guarded); !found) return Fail(found.error());
    return {};
}

Expected<DestinationFile> DestinationFile::Open(const std::string& path, DestinationPolicy policy,
                                                const std::vector<FileIdentity>& guarded) {
    Expected<Found> found = Examine(path, policy, guarded);
    if (!found) return Fail(found.error());
    const std::string& target = found->target;
    const struct stat& info = found->info;
    // Asks about `path`, not `target`: realpath has already followed /dev/stdout to the file
    // behind it, where the descriptor no longer shows.
    if (const int named = policy == DestinationPolicy::Replace ? DescriptorNamed(path) : -1; named >= 0) {
        // /dev/stdout and its kin: the descriptor itself, where the shell put
        // it, even on a regular file (appended to, after `>>`).
        UniqueFd fd(::fcntl(named, F_DUPFD_CLOEXEC, 0));
        if (!fd.Valid()) return Refused(ErrorKind::DestinationUnavailable, path, errno);
        // The duplicate shares the access mode of the original, so a descriptor open only for
        // reading is refused before the first write.
        if ((::fcntl(fd.Get(), F_GETFL) & O_ACCMODE) == O_RDONLY)
            return Refused(ErrorKind::DestinationUnavailable, path, EBADF);
        return DestinationFile(std::move(fd), path, target, {}, policy, true);
    }
    // Only Replace gets in here, as Examine refuses such things under the other policies. A link
    // goes on to the temporary, and the rename replaces the link itself.
    if (found->exists && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        // A device or a pipe the user named: there is nothing to keep.
        UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
        if (!fd.Valid()) return Refused(ErrorKind::DestinationUnavailable, path, errno);
        return DestinationFile(std::move(fd), path, target, {}, policy, true);
    }
    std::string temporary;
    // The folder of `target`, not of `path`: a typed link may lead elsewhere, and rename cannot
    // cross file systems.
    Expected<UniqueFd> fd = CreateTemporary(FolderOf(target), temporary);
    if (!fd) return Refused(ErrorKind::DestinationUnavailable, path, fd.error().systemError);
    // A replaced file keeps its permissions.
    if (found->exists && S_ISREG(info.st_mode)) ::fchmod(fd->Get(), info.st_mode & 07777);
    return DestinationFile(std::move(*fd), path, target, std::move(temporary), policy, found->exists);
}

// A moved-from string may keep its text, so temporary_ is emptied explicitly; otherwise the
// destructor of `other` could unlink the file this object still has to rename.
DestinationFile::DestinationFile(DestinationFile&& other) noexcept
    : fd_(std::move(other.fd_)), path_(std::move(other.path_)), target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})), policy_(other.policy_), straight_(other.straight_),
      replaces_(other.replaces_) {}

DestinationFile::~DestinationFile() {
    Discard();
}

Expected<void> DestinationFile::Commit() {
    fd_.Reset();
    if (temporary_.empty()) return {};
    // The error is saved at once, since the unlink in Discard may overwrite errno. CreateNew
    // refuses even a name taken since Open looked.
    const int error = policy_ == DestinationPolicy::CreateNew              ? RenameNoReplace(temporary_, target_)
                      : ::rename(temporary_.c_str(), target_.c_str()) == 0 ? 0
                                                                           : errno;
    if (error != 0) {
        Discard();
        return Refused(error == EEXIST ? ErrorKind::DestinationExists : ErrorKind::DestinationUnavailable, path_,
                       error);
    }
    temporary_.clear();
    return {};
}

Expected<void> DestinationFile::WriteAndCommit(std::span<const std::uint8_t> bytes) {
    UniqueFd fd = TakeDescriptor();
    int error = 0;
    // A short write goes on from where it stopped: of 10 bytes with 4 taken, the next call offers
    // 6 from offset 4. EINTR is retried unless AbortRequested is set, and a write of 0 bytes
    // becomes EIO, so the loop cannot spin.
    for (std::size_t done = 0; error == 0 && done < bytes.size();) {
        const ssize_t put = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (put > 0)
            done += static_cast<std::size_t>(put);
        else if (put == 0 || errno != EINTR || AbortRequested)
            error = put == 0 ? EIO : errno;
    }
    // Some file systems report a failed write only at close, so that error counts too, before
    // anything is renamed; an earlier one takes precedence.
    if (const int closed = fd.Close(); error == 0) error = closed;
    if (error != 0) {
        const Error failure{ErrorKind::WriteFailed, path_, error, WhatFailureLeaves()};
        Discard();
        return Fail(failure);
    }
    return Commit();
}

std::string DestinationFile::WhatFailureLeaves() const {
    // Tested first, because Open sets replaces_ to true for direct destinations as well.
    if (straight_) return "it is incomplete";
    return replaces_ ? "the file that was there is kept" : "no file was made";
}

void DestinationFile::Discard() {
    fd_.Reset();
    if (temporary_.empty()) return;
    ::unlink(temporary_.c_str());
    temporary_.clear();
}

Expected<void> CheckFolderTakesFiles(const std::string& folder, bool createNothing) {
    if (createNothing) {
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return Refused(ErrorKind::DestinationUnavailable, folder, errno);
        return {};
    }
    // A file without a name leaves no trace, not even the folder's time,
    // where the file system can make one.
    if (UniqueFd unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)); unnamed.Valid()) return {};
    // EOPNOTSUPP comes from a file system without unnamed files, EISDIR from a kernel without
    // O_TMPFILE; both fall back to a named temporary.
    if (errno != EOPNOTSUPP && errno != EISDIR) return Refused(ErrorKind::DestinationUnavailable, folder, errno);
    std::string temporary;
    Expected<UniqueFd> fd = CreateTemporary(folder, temporary);
    if (!fd) return Refused(ErrorKind::DestinationUnavailable, folder, fd.error().systemError);
    ::unlink(temporary.c_str());
    return {};
}

Expected<void> WriteWholeFile(const std::string& path, DestinationPolicy policy, std::span<const std::uint8_t> bytes,
                              const std::vector<FileIdentity>& guarded) {
    Expected<DestinationFile> destination = DestinationFile::Open(path, policy, guarded);
    if (!destination) return Fail(destination.error());
    return destination->WriteAndCommit(bytes);
}

} // namespace tembrix
