/*
 * Checks that a file image stays bounded by the size it had when opened, and that one read is
 * carried on until it is whole or has failed. The first test uses the real file calls; the second
 * puts a scripted function in place of pread and counts its calls. The script and the count are
 * shared at namespace scope, so both must be set anew before each read. The expected bytes in both
 * tests come from one 1024-byte pattern.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "conversion/posix_platform.h"
#include "disk/file_image_reader.h"
#include "tests/disk/error_text.h"
#include "tests/support/temp_folder.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kImage = [] {
    Bytes bytes(1024);
    // Offset 0 holds 1 and offset 300 holds 133 (901 modulo 256), so a read from the wrong one of
    // these places shows.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 3 + 1);
    return bytes;
}();

// A failure is recorded here and null returned, so callers must assert the pointer before using
// it.
std::unique_ptr<FileImageReader> OpenImage(Platform& platform, const std::string& path) {
    auto reader = FileImageReader::Open(platform, path);
    EXPECT_TRUE(reader) << ErrorText(reader);
    return reader ? std::move(*reader) : nullptr;
}

TEST(FileImageReader, ReadsOnlyInsideTheSizeItWasOpenedWith) {
    TempFolder folder;
    const std::string path = folder.Write("disk.img", kImage);
    PosixPlatform platform;
    const auto reader = OpenImage(platform, path);
    ASSERT_TRUE(reader);
    // The file grows after opening: the image is still the size it had.
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(1024, 'x');

    // A read may end at 1024 but not pass it: 1 + 1024 is refused. An empty read is allowed at
    // 1024 but not at 1025, and 1500 is refused although the grown file has 2048 bytes.
    const struct {
        std::uint64_t offset;
        std::size_t size;
        bool read;
    } rows[] = {
        {0, 1024, true},  {1, 1023, true}, {1, 1024, false}, {1023, 1, true},
        {1024, 1, false}, {1024, 0, true}, {1025, 0, false}, {1500, 1, false},
    };
    for (const auto& row : rows) {
        Bytes out(row.size, 0xEE);
        EXPECT_EQ(reader->ReadAt(row.offset, out), row.read) << row.offset << " + " << row.size;
        if (row.read) {
            EXPECT_EQ(out, Bytes(kImage.begin() + static_cast<std::ptrdiff_t>(row.offset),
                                 kImage.begin() + static_cast<std::ptrdiff_t>(row.offset + row.size)));
        }
    }
}

// What the stand-in for pread does at each call; past the script it fails.
enum class Step { Interrupted, ShortRead, Whole, EndOfFile, IoError };

// Outside the function because ScriptedRead has just pread's own parameters and no room for state.
std::vector<Step> script;
std::size_t calls = 0;

ssize_t ScriptedRead(int fd, void* buffer, std::size_t count, off_t offset) {
    const Step step = calls < script.size() ? script[calls] : Step::IoError;
    ++calls;
    switch (step) {
    case Step::Interrupted: errno = EINTR; return -1;
    // At most 100 real bytes, so the reader must move both its buffer and its offset on before
    // asking again.
    case Step::ShortRead: return ::pread(fd, buffer, std::min<std::size_t>(count, 100), offset);
    case Step::Whole: return ::pread(fd, buffer, count, offset);
    case Step::EndOfFile: return 0;
    case Step::IoError: break;
    }
    errno = EIO;
    return -1;
}

TEST(FileImageReader, ReadsOnThroughInterruptionsAndShortReadsAndStopsAtTheEndOfTheFile) {
    TempFolder folder;
    const std::string path = folder.Write("disk.img", kImage);
    PosixCalls scripted;
    scripted.pread = ScriptedRead;
    PosixPlatform platform(scripted);
    const auto reader = OpenImage(platform, path);
    ASSERT_TRUE(reader);
    const struct {
        const char* label;
        std::vector<Step> steps;
        bool read;
    } rows[] = {
        {"whole", {Step::Whole}, true},
        {"interrupted twice", {Step::Interrupted, Step::Interrupted, Step::Whole}, true},
        {"short reads", {Step::ShortRead, Step::Interrupted, Step::ShortRead, Step::Whole}, true},
        {"the file ends early", {Step::ShortRead, Step::EndOfFile, Step::Whole}, false},
        {"a read error", {Step::IoError, Step::Whole}, false},
    };
    // In the short-read row the 512 bytes from 300 arrive as 300 to 399, 400 to 499 and then 500
    // to 811. Each failing row ends in a Whole that must stay unused: when the file ends early,
    // two of three steps are taken.
    for (const auto& row : rows) {
        script = row.steps;
        calls = 0;
        Bytes out(512, 0xEE);
        EXPECT_EQ(reader->ReadAt(300, out), row.read) << row.label;
        // The reader stops at the end of the file or an error; it asks no more.
        EXPECT_EQ(calls, row.read ? row.steps.size() : row.steps.size() - 1) << row.label;
        if (row.read) {
            EXPECT_EQ(out, Bytes(kImage.begin() + 300, kImage.begin() + 812)) << row.label;
        }
    }
}

} // namespace
} // namespace tembrix
