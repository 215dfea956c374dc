// Signals that reach a conversion through the system calls it makes: an
// interruption either stops the run, when the signal asked for that, or is
// gone through as if it never came.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "conversion/describe.h"
#include "conversion/posix_platform.h"
#include "conversion/song_conversion.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/folder_names.h"
#include "tests/support/midi_chunks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unique_fd.h"
#include "tools/demo_song.h"

namespace tembrix::test {
namespace {

// What the fake calls below trigger, as the command line's handler would.
StopSource interrupt;

// The stop source is a global, because a plain function pointer in PosixCalls can carry no state
// of its own. The destructor resets it, or a stop asked for in one test would cancel the
// conversion in the next.
class InterruptedIo : public EngineTest {
protected:
    ~InterruptedIo() override { interrupt.Reset(); }

    TempFolder folder_;
    const Bytes song_ = BuildSongFile(DemoSong());
    // Declared after folder_ and song_, since its initializer uses both and members are built in
    // the order of declaration.
    const std::string songPath_ = folder_.Write("song.sng", song_);
};

// Ctrl-C while the open of a named pipe waits for a writer.
int OpenInterruptedByCtrlC(const char* path, int flags, mode_t mode) {
    struct stat info {};
    // Only a named pipe is interrupted; other paths get the real open. The stop is requested
    // before EINTR is returned, so a caller that looks at the stop after the failed open finds it
    // set.
    if (::stat(path, &info) == 0 && S_ISFIFO(info.st_mode)) {
        interrupt.RequestStop(SIGINT);
        errno = EINTR;
        return -1;
    }
    return ::open(path, flags, mode);
}

TEST_F(InterruptedIo, CtrlCWhileASongPipeWaitsForItsWriterStopsTheRun) {
    const std::string fifo = folder_.PathOf("song.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PosixCalls calls;
    calls.open = OpenInterruptedByCtrlC;
    PosixPlatform platform(calls);
    NoProgress status;
    // Nothing ever opens the pipe for writing, so a real open would wait here for good. A stop is
    // a successful result marked as cancelled, not an error.
    const ConversionResult result = ConvertSongFile(platform, status, interrupt, fifo, {folder_.PathOf("out.mid")});
    ASSERT_TRUE(result) << Describe(result.error());
    EXPECT_TRUE(result->cancelled);
    EXPECT_EQ(result->destination, "");
    EXPECT_EQ(Names(folder_.Path()), (std::set<std::string>{"song.sng", "song.fifo"}));
}

// Counts calls across the whole process, so a test sets it to 0 before its conversion. A count of
// 2 or more afterwards shows that a write followed the failed one.
int writesInterrupted = 0;
ssize_t WriteInterruptedOnce(int fd, const void* buffer, std::size_t count) {
    if (writesInterrupted++ == 0) {
        errno = EINTR;
        return -1;
    }
    return ::write(fd, buffer, count);
}

TEST_F(InterruptedIo, AWriteToAPipeInterruptedOnceGoesOnWithEveryByte) {
    const std::string fifo = folder_.PathOf("out.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened first without waiting, so that the conversion's open finds a reader.
    const UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader.Valid());
    PosixCalls calls;
    calls.write = WriteInterruptedOnce;
    PosixPlatform platform(calls);
    writesInterrupted = 0;
    NoProgress status;
    const ConversionResult result = ConvertSongFile(platform, status, interrupt, songPath_, {fifo});
    ASSERT_TRUE(result) << Describe(result.error());
    EXPECT_GE(writesInterrupted, 2);

    // The conversion has already returned, so nothing drained the pipe while it was written and
    // one read has to fetch the whole song. A failed read gives -1, which is raised to 0 before it
    // becomes a size.
    Bytes arrived(1 << 16);
    arrived.resize(
        static_cast<std::size_t>(std::max<ssize_t>(::read(reader.Get(), arrived.data(), arrived.size()), 0)));
    NoProgress again;
    EXPECT_EQ(arrived, ConvertInMemory(DemoSong(), again));
}

TEST_F(InterruptedIo, StandardInputByItsPathGivesTheSongNoTitle) {
    const UniqueFd saved(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    ASSERT_TRUE(saved.Valid());
    {
        const UniqueFd song(::open(songPath_.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::dup2(song.Get(), STDIN_FILENO), STDIN_FILENO);
    }
    PosixPlatform platform;
    NoProgress status;
    const MidiForm titled{false, true};
    const ConversionResult result = ConvertSongFile(platform, status, {}, "/dev/stdin", Destination::Memory(titled));
    // Standard input is put back before the result is checked, because a failing ASSERT leaves the
    // test at once and would leave later tests reading the song.
    ASSERT_EQ(::dup2(saved.Get(), STDIN_FILENO), STDIN_FILENO);
    ASSERT_TRUE(result) << Describe(result.error());
    const std::vector<Chunk> chunks = SplitChunks(result->midi);
    ASSERT_GT(chunks.size(), 1u);
    // The first track starts with delta time 00, then FF 03 for a track name, then length 00.
    EXPECT_EQ(ToHex(Bytes(chunks[1].body.begin(), chunks[1].body.begin() + 4)), "00 FF 03 00") << "an empty name";
}

} // namespace
} // namespace tembrix::test
