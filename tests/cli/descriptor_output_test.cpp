// Standard output's buffer: what reaches the descriptor when, and the
// reason it keeps when a write fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>

#include "cli/descriptor_output.h"

namespace tembrix {
namespace {

// A pipe whose read end never blocks, so a test can ask after each step what has arrived. The
// write end stays open until the destructor, so a blocking read of an empty pipe would hang the
// test.
class Pipe {
public:
    Pipe() {
        EXPECT_EQ(::pipe(fds_), 0);
        ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int WriteEnd() const { return fds_[1]; }
    // What has arrived so far.
    std::string Arrived() const {
        std::string text;
        char buffer[8192];
        // An emptied pipe makes read() return -1, which ends the loop. The bytes read are gone, so
        // each call gives only what came since the last.
        for (ssize_t got; (got = ::read(fds_[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }

private:
    int fds_[2] = {-1, -1};
};

TEST(DescriptorOutput, WritesLineByLineToATerminalAndInBlocksElsewhere) {
    for (const bool lineByLine : {true, false}) {
        Pipe pipe;
        DescriptorOutput buffer(pipe.WriteEnd(), lineByLine);
        std::ostream out(&buffer);
        out << "first\n";
        EXPECT_EQ(pipe.Arrived(), lineByLine ? "first\n" : "") << lineByLine;
        // Without a newline, nothing may leave the buffer in either mode.
        out << "sec" << 'o' << "nd";
        EXPECT_EQ(pipe.Arrived(), "") << lineByLine;
        out << std::flush;
        EXPECT_EQ(pipe.Arrived(), lineByLine ? "second" : "first\nsecond") << lineByLine;
        const std::string big(10000, 'x');
        // The whole text must fit in the pipe: its write end blocks, and nothing reads until
        // Arrived() below.
        out << big;
        out.flush();
        EXPECT_EQ(pipe.Arrived(), big);
        EXPECT_TRUE(out.good());
        EXPECT_EQ(buffer.FirstError(), 0);
    }
}

TEST(DescriptorOutput, KeepsTheReasonOfTheFirstFailedWrite) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    {
        // The inner scope destroys stream and buffer while fd is still open.
        DescriptorOutput buffer(fd, false);
        std::ostream out(&buffer);
        out << std::string(10000, 'x'); // more than the buffer: fails before any flush
        EXPECT_TRUE(out.bad());
        EXPECT_EQ(buffer.FirstError(), ENOSPC);
        // With errno and the stream's state reset, only a new failure can make the stream bad
        // again.
        errno = 0;
        out.clear();
        out << "more" << std::flush;
        EXPECT_TRUE(out.bad());
        EXPECT_EQ(buffer.FirstError(), ENOSPC) << "kept, whatever errno says now";
    }
    ::close(fd);
}

} // namespace
} // namespace tembrix
