/*
 * Serves reads at offsets from an open file whose size is taken once, at opening. A read either
 * fills the whole buffer or fails.
 */
#include "disk/file_image_reader.h"

#include <cerrno>

namespace tembrix {

Expected<std::unique_ptr<FileImageReader>> FileImageReader::Open(Platform& platform, const std::string& path) {
    SystemResult<std::unique_ptr<OpenFile>> file = platform.OpenForReading(path, {});
    if (!file) return Fail({ErrorKind::DiskUnreadable, path, file.error});
    const SystemResult<FileInfo> info = file.value->Info();
    if (!info) return Fail({ErrorKind::DiskUnreadable, path, info.error, "cannot tell its size"});
    return std::unique_ptr<FileImageReader>(new FileImageReader(std::move(file.value), info.value.size));
}

bool FileImageReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    // Subtracting after the first test avoids the overflow that `offset + out.size()` could have.
    if (offset > size_ || size_ - offset < out.size()) return false;
    std::size_t done = 0;
    while (done < out.size()) {
        const SystemResult<std::size_t> got = file_->ReadAt(offset + done, out.subspan(done));
        if (!got && got.error == EINTR) continue;
        // Zero bytes means the file ended before its recorded size; without this test the loop
        // would never finish.
        if (!got || got.value == 0) return false;
        done += got.value;
    }
    return true;
}

} // namespace tembrix
