// A destination that fails at its Nth write, for every N a conversion makes:
// the failure is the result, nothing more is written, and the destination is
// released once.
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/byte_sink.h"
#include "engine/convert.h"
#include "tests/engine/engine_test_support.h"
#include "tools/demo_song.h"

namespace tembrix::test {
namespace {

// Fails its `failAt`-th store (1 is the first), or its release when `failAt`
// is one past the last store; 0 never fails.
class FailingByteSink final : public ByteSink {
public:
    explicit FailingByteSink(long failAt) : failAt_(failAt) {}

    long stores = 0;
    int releases = 0;

protected:
    int Store(std::uint64_t, std::span<const std::uint8_t>) override { return ++stores == failAt_ ? EIO : 0; }
    int Release() override {
        ++releases;
        return failAt_ == stores + 1 ? ENOSPC : 0;
    }

private:
    long failAt_;
};

TEST_F(EngineTest, EveryFailingWriteIsAWriteFailureThatStopsTheWork) {
    const Bytes song = BuildSongFile(DemoSong());
    SilentStatusWindow status;
    MemoryByteSource source(song);
    FailingByteSink clean(0);
    ASSERT_TRUE(ConvertSong(status, source, song.size(), clean));
    ASSERT_GT(clean.stores, 100);

    for (long n = 1; n <= clean.stores; ++n) {
        FailingByteSink sink(n);
        const ConvertResult result = ConvertSong(status, source, song.size(), sink);
        ASSERT_FALSE(result) << "write " << n;
        EXPECT_EQ(result.error().kind, ErrorKind::WriteFailed) << "write " << n;
        EXPECT_EQ(result.error().systemError, EIO) << "write " << n;
        EXPECT_EQ(sink.stores, n) << "nothing is written after the failure";
        EXPECT_EQ(sink.releases, 1) << "write " << n;
    }
    // The last bytes held back fail as they are pushed out.
    FailingByteSink atRelease(clean.stores + 1);
    const ConvertResult result = ConvertSong(status, source, song.size(), atRelease);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::WriteFailed);
    EXPECT_EQ(result.error().systemError, ENOSPC);
}

} // namespace
} // namespace tembrix::test
