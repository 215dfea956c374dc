/*
 * Does plain file work with as few system calls as possible, as a lower bound for the conversions.
 * The writers differ in how much they promise: straight to the final name, through a ".part" file
 * renamed into place, or the same with flushes, for one file or for many at once. Every failure
 * ends in Fail, which throws with the text of errno.
 */
#include "bench/floor_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace tembrix {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

} // namespace

// The buffer's size decides how much is read and is never changed: a file shorter than it throws,
// while the rest of a longer one is ignored.
void ReadInOneCall(const std::string& path, std::vector<std::uint8_t>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open", path);
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    if (got != static_cast<ssize_t>(buffer.size())) Fail("short read of", path);
}

void WriteInOneCall(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) Fail("cannot create", path);
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    // The close comes first in the condition so that the descriptor is released even after a short
    // write.
    if (::close(fd) != 0 || put != static_cast<ssize_t>(bytes.size())) Fail("short write of", path);
}

void ReplaceInOneCall(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string temporary = path + ".part";
    // O_EXCL makes an existing ".part" file an error instead of overwriting it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) Fail("cannot create", temporary);
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (::close(fd) != 0 || put != static_cast<ssize_t>(bytes.size())) Fail("short write of", temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) Fail("cannot rename over", path);
}

void ReplaceDurablyInOneCall(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) Fail("cannot create", temporary);
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    // The flush runs only after a complete write and before the rename, so the final name never
    // points at data that has not been flushed.
    if (put != static_cast<ssize_t>(bytes.size()) || ::fdatasync(fd) != 0) Fail("cannot write and flush", temporary);
    if (::close(fd) != 0) Fail("cannot close", temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) Fail("cannot rename over", path);
    // The path needs a folder part: for a bare name the parent is empty and the open below fails,
    // after the rename has already happened.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::fsync(folderFd) != 0) Fail("cannot flush", folder);
    ::close(folderFd);
}

void WriteDurablyTogether(const std::string& folder, const std::vector<FileToWrite>& files) {
    // Holds the descriptor of files[i] at index i. All stay open until the renames, so the
    // process's limit on open files bounds the batch.
    std::vector<int> written;
    for (const FileToWrite& file : files) {
        const std::string temporary = file.path + ".part";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) Fail("cannot create", temporary);
        written.push_back(fd);
        if (::write(fd, file.bytes.data(), file.bytes.size()) != static_cast<ssize_t>(file.bytes.size()))
            Fail("short write of", temporary);
    }
    // syncfs flushes the whole file system behind a descriptor, so the first one serves for all
    // files, provided they share that file system. An empty batch has no descriptor and skips
    // this.
    if (!written.empty() && ::syncfs(written.front()) != 0) Fail("cannot flush", folder);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::close(written[i]) != 0) Fail("cannot close", files[i].path);
        if (::rename((files[i].path + ".part").c_str(), files[i].path.c_str()) != 0)
            Fail("cannot rename over", files[i].path);
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::fsync(folderFd) != 0) Fail("cannot flush", folder);
    ::close(folderFd);
}

std::uint64_t FileSize(const std::string& path) {
    return std::filesystem::file_size(path);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::vector<std::uint8_t> bytes(FileSize(path));
    ReadInOneCall(path, bytes);
    return bytes;
}

} // namespace tembrix
