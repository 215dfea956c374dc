/*
 * Guards the demo song twice: the committed file must equal what the generator builds now, and
 * that song must convert without damage.
 */
#include "tools/demo_song.h"

#include <gtest/gtest.h>

#include "engine/byte_sink.h"
#include "engine/convert.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/file_bytes.h"

namespace tembrix::test {
namespace {

TEST(DemoSong, CommittedFileIsWhatTheGeneratorMakes) {
    // The path is joined by literal concatenation, so TEMBRIX_SOURCE_DIR has to be defined as a
    // quoted string.
    const Bytes committed = ReadFile(TEMBRIX_SOURCE_DIR "/examples/demo.sng");
    ASSERT_FALSE(committed.empty()) << "examples/demo.sng is missing";
    EXPECT_TRUE(committed == BuildSongFile(DemoSong()))
        << "examples/demo.sng is stale: run build/bin/tembrix-make-demo examples/demo.sng";
}

TEST_F(EngineTest, DemoSongConvertsCleanly) {
    const Bytes song = BuildSongFile(DemoSong());
    MemoryByteSource source(song);
    MemoryByteSink sink;
    NoProgress status;
    const ConvertResult result = ConvertSong(status, {}, source, song.size(), sink);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->cancelled);
    EXPECT_EQ(Brief(result->damage), "");
}

} // namespace
} // namespace tembrix::test
