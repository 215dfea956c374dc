/*
 * Serves byte ranges of an image file or block device, with the size fixed once at opening. ReadAt
 * checks each request against that size and then either fills the whole buffer or returns false.
 */
#include "disk/file_image_reader.h"

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tembrix {

Expected<std::unique_ptr<FileImageReader>> FileImageReader::Open(const std::string& path, PositionalRead read) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return Fail({ErrorKind::DiskUnreadable, path, errno});
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return Fail({ErrorKind::DiskUnreadable, path, errno});
    std::uint64_t size = 0;
    if (S_ISBLK(info.st_mode)) {
        // A block device reports no useful st_size, so its size is asked of the driver, and
        // failing that taken from a seek to the end.
        if (::ioctl(fd.Get(), BLKGETSIZE64, &size) != 0) {
            const off_t end = ::lseek(fd.Get(), 0, SEEK_END);
            if (end < 0) return Fail({ErrorKind::DiskUnreadable, path, errno, "cannot tell its size"});
            size = static_cast<std::uint64_t>(end);
        }
    } else {
        size = static_cast<std::uint64_t>(info.st_size);
    }
    return std::unique_ptr<FileImageReader>(new FileImageReader(std::move(fd), size, read));
}

bool FileImageReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    // Subtracting after the first test keeps the check from wrapping, as offset + out.size() could
    // for a huge offset.
    if (offset > size_ || size_ - offset < out.size()) return false;
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = read_(fd_.Get(), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace tembrix
