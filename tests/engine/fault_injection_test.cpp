// A destination that fails at its Nth write, for every N a conversion makes:
// the failure is the result, and nothing more is written.
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/byte_sink.h"
#include "engine/convert.h"
#include "tests/engine/engine_test_support.h"
#include "tools/demo_song.h"

namespace tembrix::test {
namespace {

// Fails its `failAt`-th store (1 is the first); 0 never fails.
class FailingByteSink final : public ByteSink {
public:
    explicit FailingByteSink(long failAt) : failAt_(failAt) {}

    long stores = 0;

protected:
    int Store(std::uint64_t, std::span<const std::uint8_t>) override { return ++stores == failAt_ ? EIO : 0; }

private:
    long failAt_;
};

TEST_F(EngineTest, EveryFailingWriteIsAWriteFailureThatStopsTheWork) {
    const Bytes song = BuildSongFile(DemoSong());
    NoProgress status;
    MemoryByteSource source(song);
    FailingByteSink clean(0);
    ASSERT_TRUE(ConvertSong(status, {}, source, song.size(), clean));
    ASSERT_GT(clean.stores, 100);

    for (long n = 1; n <= clean.stores; ++n) {
        FailingByteSink sink(n);
        const ConvertResult result = ConvertSong(status, {}, source, song.size(), sink);
        ASSERT_FALSE(result) << "write " << n;
        EXPECT_EQ(result.error().kind, ErrorKind::WriteFailed) << "write " << n;
        EXPECT_EQ(result.error().systemError, EIO) << "write " << n;
        EXPECT_EQ(sink.stores, n) << "nothing is written after the failure";
    }
}

} // namespace
} // namespace tembrix::test
