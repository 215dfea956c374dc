#include "engine/byte_sink.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/engine/engine_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace tembrix::test {
namespace {

TEST(FileByteSink, PatchesEarlierBytesInsideAndOutsideItsBuffer) {
    const TempFolder folder;
    const std::string path = folder.PathOf("sink");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    Bytes expected;
    {
        FileByteSink sink{UniqueFd(fd)};
        sink.Write(Hex("00 00 00 00"));
        // Far more than one buffer, so the patch below lands on flushed bytes.
        const Bytes filler(200'000, 0x5A);
        for (std::size_t i = 0; i < filler.size(); i += 1000) sink.Write(Bytes(filler.begin(), filler.begin() + 1000));
        sink.Write(Hex("11 22"));
        sink.Seek(0);
        sink.Write(Hex("DE AD BE EF"));
        sink.Seek(200'004);
        sink.Write(Hex("33"));  // inside the buffer still held
        sink.SeekToEnd();
        sink.Write(Hex("44"));
        EXPECT_EQ(sink.Finish(), 0);

        expected = Hex("DE AD BE EF");
        expected.insert(expected.end(), filler.begin(), filler.end());
        const Bytes tail = Hex("33 22 44");
        expected.insert(expected.end(), tail.begin(), tail.end());
    }
    EXPECT_EQ(ReadFile(path), expected);
}

TEST(FileByteSink, KeepsOrderAroundAWriteLargerThanItsBuffer) {
    const TempFolder folder;
    const std::string path = folder.PathOf("sink");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    Bytes block(150'000);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i % 251);
    {
        FileByteSink sink{UniqueFd(fd)};
        sink.Write(Hex("01 02 03"));  // held back when the block goes straight through
        sink.Write(block);
        sink.Write(Hex("04"));
        sink.Seek(1);
        sink.Write(Hex("AA"));
        sink.SeekToEnd();
        sink.Write(block);
        EXPECT_EQ(sink.Finish(), 0);
    }
    Bytes expected = Hex("01 AA 03");
    expected.insert(expected.end(), block.begin(), block.end());
    expected.push_back(0x04);
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(ReadFile(path), expected);
}

TEST(FileByteSink, ReportsAFullDisk) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "no /dev/full here";
    FileByteSink sink{UniqueFd(fd)};
    sink.Write(Hex("01 02 03"));
    EXPECT_EQ(sink.Finish(), ENOSPC);
}

TEST(MemoryByteSink, LatchesTheFirstErrorAndDropsLaterWrites) {
    MemoryByteSink sink(5);
    sink.Write(Hex("01 02 03"));
    EXPECT_EQ(sink.Error(), 0);
    sink.Write(Hex("04 05 06"));
    EXPECT_EQ(sink.Error(), ENOSPC);
    sink.Seek(0);
    sink.Write(Hex("FF"));
    EXPECT_EQ(ToHex(sink.Bytes()), "01 02 03 04 05");
    EXPECT_EQ(sink.Finish(), ENOSPC);
}

} // namespace
} // namespace tembrix::test
