// How the command line says a conversion that failed, and what it exits with.
#include "cli/conversion_words.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "cli/cli_context.h"
#include "conversion/song_conversion.h"
#include "engine/memory_platform.h"
#include "tests/cli/test_disk.h"
#include "tests/support/midi_chunks.h"
#include "tests/support/recording_platform.h"
#include "tools/song_writer.h"

namespace tembrix {
namespace {

// Makes the same conversion fail in two ways, first at the flush and then on a full disk, and
// checks that both are told in the same form, with the same status and the old file kept. Both
// results are gathered first and then reported to one stream, so the expected text holds the two
// messages in that order.
TEST(ConversionWords, AFlushThatFailsIsSaidAndExitsAsAFullDiskDoes) {
    MemoryPlatform memory;
    memory.AddFile("/disk/song.sng", BuildSongFile(TinySong(0)));
    memory.AddFile("/out/one.mid", AnotherMidiFile());
    RecordingPlatform platform(memory);
    NoProgress progress;
    const auto convert = [&] { return ConvertSongFile(platform, progress, {}, "/disk/song.sng", {"/out/one.mid"}); };
    platform.dataSyncFails = EIO;
    const ConversionResult flushFailed = convert();
    // The flush has to work again before the second run, or that run could fail for the first
    // reason and not for lack of space.
    platform.dataSyncFails = 0;
    // A capacity of 10 bytes is less than the 14 of a MIDI header chunk, so the new file cannot be
    // written whole.
    memory.SetFileCapacity(10);
    const ConversionResult full = convert();

    std::ostringstream out, err;
    const CliContext context{out, err, progress, StopToken()};
    EXPECT_EQ(ReportConversion(context, flushFailed), kExitFailed);
    EXPECT_EQ(ReportConversion(context, full), kExitFailed);
    EXPECT_EQ(err.str(),
              "tembrix: error: writing /out/one.mid failed: Input/output error; the file that was there is kept\n"
              "tembrix: error: writing /out/one.mid failed: No space left on device; the file that was there is "
              "kept\n");
    EXPECT_EQ(memory.Bytes("/out/one.mid"), AnotherMidiFile());
}

} // namespace
} // namespace tembrix
