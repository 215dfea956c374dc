/*
 * Opens an output file so that no input is emptied by mistake and, for names the program chose, no
 * link is followed. OpenOutput opens without truncating, identifies the file through its
 * descriptor, refuses unsuitable ones, and only then empties it. IdentityOf supplies the
 * identities of the inputs to compare with.
 */
#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tembrix {

namespace {

int OpenFlags(OutputPolicy policy) {
    // O_TRUNC is left out on purpose: it would empty an input before OpenOutput could recognise
    // it.
    const int common = O_WRONLY | O_CREAT | O_CLOEXEC;
    switch (policy) {
    case OutputPolicy::Replace: return common;
    // O_NONBLOCK: a planted FIFO must not hang us waiting for a reader.
    case OutputPolicy::CreateNew: return common | O_EXCL | O_NOFOLLOW | O_NONBLOCK;
    case OutputPolicy::ReplaceNoLinks: return common | O_NOFOLLOW | O_NONBLOCK;
    }
    return common;
}

bool IsLink(int folderFd, const std::string& name) {
    struct stat info {};
    return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// The caller's errno is copied into `error` before close can change it.
OpenedOutput Failed(int error, int fd = -1) {
    if (fd >= 0) ::close(fd);
    OpenedOutput opened;
    opened.error = error;
    return opened;
}

} // namespace

std::vector<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return {};
    return {{info.st_dev, info.st_ino}};
}

OpenedOutput OpenOutput(int folderFd, const std::string& name, OutputPolicy policy,
                        const std::vector<FileIdentity>& inputs) {
    int fd = ::openat(folderFd, name.c_str(), OpenFlags(policy), 0666);
    // ELOOP can also come from links in the folder part of the name, so the entry itself is
    // checked before anything is removed.
    if (fd < 0 && policy == OutputPolicy::ReplaceNoLinks && errno == ELOOP && IsLink(folderFd, name)) {
        // Replace the link itself, never what it points at.
        if (::unlinkat(folderFd, name.c_str(), 0) != 0) return Failed(errno);
        // CreateNew makes this fail with EEXIST if something else has taken the name since the
        // unlink.
        fd = ::openat(folderFd, name.c_str(), OpenFlags(OutputPolicy::CreateNew), 0666);
    }
    if (fd < 0) return Failed(errno);

    struct stat info {};
    // Asks the open descriptor rather than the name, which could by now lead to another file.
    if (::fstat(fd, &info) != 0) return Failed(errno, fd);
    const bool isInput = std::any_of(inputs.begin(), inputs.end(), [&](const FileIdentity& input) {
        return input.device == info.st_dev && input.inode == info.st_ino;
    });
    // A path the user typed may well be a device or a pipe; only names of the program's own must
    // be regular files.
    const bool notRegular = policy != OutputPolicy::Replace && !S_ISREG(info.st_mode);
    if (isInput || notRegular) {
        // Error 0 tells a refusal from a failed system call; the flags carry the reason.
        OpenedOutput refused = Failed(0, fd);
        refused.isInput = isInput;
        refused.notRegular = notRegular;
        return refused;
    }
    if (S_ISREG(info.st_mode) && info.st_size != 0 && ::ftruncate(fd, 0) != 0) return Failed(errno, fd);
    if (policy != OutputPolicy::Replace) {
        // Writes are plain blocking writes from here on.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    OpenedOutput opened;
    opened.fd = fd;
    return opened;
}

} // namespace tembrix
