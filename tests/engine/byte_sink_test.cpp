/*
 * Exercises the byte sinks by writing, seeking back and overwriting, then compares the stored
 * bytes with a copy built by hand or by a plain memory sink. Errors are read through Error or the
 * result of Finish, not at the write that caused them. Held bytes may reach their destination only
 * at Finish, so a held sink is finished before its bytes are looked at. HeldMemorySink also counts
 * stores, which lets the buffering be tested beside the contents.
 */
#include "engine/byte_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "engine/memory_platform.h"
#include "engine/midi_output.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/midi_chunks.h"
#include "tests/support/temp_folder.h"

namespace tembrix::test {
namespace {

// An empty file of the in-memory platform, open for writing.
std::unique_ptr<OpenFile> EmptyFile(MemoryPlatform& platform) {
    // The path matters: tests that check contents read them back from the platform as "/sink", not
    // through the returned handle.
    platform.AddFile("/sink", {});
    return std::move(platform.OpenForWriting("/sink").value);
}

TEST(FileByteSink, PatchesEarlierBytesInsideAndOutsideItsBuffer) {
    MemoryPlatform platform;
    const std::unique_ptr<OpenFile> file = EmptyFile(platform);
    Bytes expected;
    {
        FileByteSink sink{*file};
        sink.Write(Hex("00 00 00 00"));
        // Far more than one buffer, so the patch below lands on flushed bytes.
        const Bytes filler(200'000, 0x5A);
        // 200 writes of 1000 bytes fill offsets 4 to 200003, so 11 22 lands at 200004 and 200005.
        for (std::size_t i = 0; i < filler.size(); i += 1000) sink.Write(Bytes(filler.begin(), filler.begin() + 1000));
        sink.Write(Hex("11 22"));
        sink.Seek(0);
        sink.Write(Hex("DE AD BE EF"));
        sink.Seek(200'004);
        sink.Write(Hex("33")); // inside the buffer still held
        // The write at 200004 left the position on the 22 at 200005; without this step 44 would
        // overwrite it instead of following it.
        sink.SeekToEnd();
        sink.Write(Hex("44"));
        EXPECT_EQ(sink.Finish(), 0);

        expected = Hex("DE AD BE EF");
        expected.insert(expected.end(), filler.begin(), filler.end());
        const Bytes tail = Hex("33 22 44");
        expected.insert(expected.end(), tail.begin(), tail.end());
    }
    EXPECT_EQ(platform.Bytes("/sink"), expected);
}

TEST(FileByteSink, KeepsOrderAroundAWriteLargerThanItsBuffer) {
    MemoryPlatform platform;
    const std::unique_ptr<OpenFile> file = EmptyFile(platform);
    Bytes block(150'000);
    // 251 is prime, so the pattern does not repeat at a power-of-two distance: byte 0 is 0 but
    // byte 131072 is 50. A piece stored one such distance off would show in the comparison.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i % 251);
    {
        FileByteSink sink{*file};
        sink.Write(Hex("01 02 03")); // held back when the block goes straight through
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
    EXPECT_EQ(platform.Bytes("/sink"), expected);
}

TEST(FileByteSink, ReportsAFullDisk) {
    MemoryPlatform platform;
    platform.SetFileCapacity(2);
    const std::unique_ptr<OpenFile> file = EmptyFile(platform);
    FileByteSink sink{*file};
    sink.Write(Hex("01 02 03"));
    // The third byte does not fit in a capacity of 2, and the failure surfaces here as an errno
    // value.
    EXPECT_EQ(sink.Finish(), ENOSPC);
}

TEST(MemoryByteSink, LatchesTheFirstErrorAndDropsLaterWrites) {
    MemoryByteSink sink(5);
    sink.Write(Hex("01 02 03"));
    EXPECT_EQ(sink.Error(), 0);
    // With three of five bytes used, 04 and 05 still fit and only 06 is lost: a write that
    // overflows keeps the part that fits.
    sink.Write(Hex("04 05 06"));
    EXPECT_EQ(sink.Error(), ENOSPC);
    // Offset 0 lies within the capacity, so losing the FF shows that the latched error blocks the
    // write, not a lack of room.
    sink.Seek(0);
    sink.Write(Hex("FF"));
    EXPECT_EQ(ToHex(sink.Bytes()), "01 02 03 04 05");
    EXPECT_EQ(sink.Finish(), ENOSPC);
}

// Held like a file's sink, kept in memory like a test's.
class HeldMemorySink final : public ByteSink {
public:
    HeldMemorySink() : ByteSink(Buffering::Held) {}
    Bytes bytes;
    int stores = 0;

protected:
    // Grows the vector only when the data ends past it, so patching earlier bytes leaves the rest
    // alone: 4 bytes at offset 10 of a 50-byte file keep it at 50. Returning 0 means success.
    int Store(std::uint64_t offset, std::span<const std::uint8_t> data) override {
        ++stores;
        if (offset + data.size() > bytes.size()) bytes.resize(offset + data.size());
        std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        return 0;
    }
};

// Tracks as the writers make them, one of them far longer than the buffer,
// so that its length field is patched after the buffer has moved on.
void WriteTracks(ByteSink& sink) {
    sink.Write(Hex("'MThd' 00 00 00 06 00 01 00 03 00 60"));
    for (const std::size_t events : {10u, 40'000u, 3u}) {
        TrackChunk chunk(sink);
        chunk.Write(Hex("00 FF 03 05 'Setup'"));
        for (std::size_t i = 0; i < events; ++i) {
            const auto key = static_cast<std::uint8_t>(i % 128);
            // Deltas from 0 to 299 mix variable-length quantities of one byte (up to 127) and of
            // two (from 128).
            chunk.WriteEvent(static_cast<std::int32_t>(i % 300), std::array<std::uint8_t, 3>{0x90, key, 0x40},
                             2 + i % 2);
            // True at i = 0 as well, so the short tracks also get this event. 0x4000 is the
            // smallest delta that needs three bytes, 81 80 00.
            if (i % 1000 == 0)
                chunk.WriteEvent(0x4000, std::array<std::uint8_t, 7>{0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
        }
        chunk.Close();
    }
}

TEST(HeldByteSink, WritesWhatASinkStoringEveryWriteWritesInFewStores) {
    MemoryByteSink plain;
    WriteTracks(plain);
    ASSERT_EQ(plain.Finish(), 0);
    HeldMemorySink held;
    WriteTracks(held);
    ASSERT_EQ(held.Finish(), 0);
    EXPECT_EQ(held.bytes, plain.Bytes());
    EXPECT_EQ(held.Size(), plain.Bytes().size());
    ASSERT_EQ(SplitChunks(held.bytes).size(), 4u);
    // One store per buffer, and one for the length field the buffer had left.
    EXPECT_LE(static_cast<std::size_t>(held.stores), held.bytes.size() / (128 * 1024) + 3);
}

TEST(HeldByteSink, StoresASmallFileOnceItIsFinished) {
    HeldMemorySink held;
    held.Write(Hex("AA BB"));
    TrackChunk chunk(held);
    chunk.WriteEvent(0, std::array<std::uint8_t, 3>{0xB0, 0x07, 0x64});
    chunk.Close();
    // Close has already filled in the chunk's length, but that field was still in the buffer, so
    // the patch cost no store.
    EXPECT_EQ(held.stores, 0);
    ASSERT_EQ(held.Finish(), 0);
    EXPECT_EQ(held.stores, 1);
    // Length 8 is the control change with its delta, four bytes, plus the four of the End of Track
    // that Close adds.
    EXPECT_EQ(ToHex(held.bytes), ToHex(Hex("AA BB 'MTrk' 00 00 00 08 00 B0 07 64 00 FF 2F 00")));
}

// What a caller writes once the sink is finished goes nowhere, held or not.
TEST(ByteSink, AWriteAfterFinishStoresNothing) {
    MemoryByteSink plain;
    HeldMemorySink held;
    // The casts give the braced list a single element type; two different pointer types would not
    // compile.
    for (ByteSink* sink : {static_cast<ByteSink*>(&plain), static_cast<ByteSink*>(&held)}) {
        sink->Write(Hex("AA BB"));
        ASSERT_EQ(sink->Finish(), 0);
        sink->Write(Hex("CC"));
        sink->WriteLowBytes(0x1122334455667788, 8);
        sink->Seek(0);
        sink->Write(Hex("DD"));
        EXPECT_EQ(sink->Size(), 2u);
        EXPECT_EQ(sink->Finish(), 0);
    }
    EXPECT_EQ(ToHex(plain.Bytes()), "AA BB");
    EXPECT_EQ(ToHex(held.bytes), "AA BB");
    EXPECT_EQ(held.stores, 1);
}

} // namespace
} // namespace tembrix::test
