/*
 * Checks how SongReader turns raw song bytes into numbers, block pointers and event records, and
 * what it does when the bytes run out. Each read names the list it belongs to, and a failed read
 * returns nothing and records damage with that list and offset. Two helper sources stand in for a
 * file: one delivers less than the size the reader was told, the other counts reads to show that
 * the front of the file is fetched once and then served from memory.
 */
#include "engine/song_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "tests/engine/engine_test_support.h"

namespace tembrix::test {
namespace {

// Holds `bytes` but says it holds more, as a disk with a bad sector might.
class ShortByteSource final : public ByteSource {
public:
    explicit ShortByteSource(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        // Must come before the subtraction below, which would wrap for an offset past the end.
        if (offset >= bytes_.size()) return 0;
        const std::size_t count = std::min<std::size_t>(out.size(), bytes_.size() - offset);
        std::memcpy(out.data(), bytes_.data() + offset, count);
        return count;
    }

private:
    Bytes bytes_;
};

TEST(SongReader, ReadsLittleEndianFieldsAndRecords) {
    // The pointer takes five bytes: start 34 12, one byte that is not checked here, then length 78
    // 56. The record follows at offset 5, with its gate 30 01 read as 0x0130.
    const Bytes bytes = Hex("34 12 AA 78 56  90 60 3E 64 30 01");
    MemoryByteSource source(bytes);
    SongReader reader(source, bytes.size());
    EXPECT_EQ(reader.ReadLe16(0, kSongHeader), 0x1234);
    const auto pointer = reader.ReadBlockPointer(0, kSongHeader);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->startOffset, 0x1234);
    EXPECT_EQ(pointer->length, 0x5678);
    const auto record = reader.ReadSongEvent(5, kSongHeader);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, 0x90);
    EXPECT_EQ(record->delta, 0x60);
    EXPECT_EQ(record->data1, 0x3E);
    EXPECT_EQ(record->data2, 0x64);
    EXPECT_EQ(record->gate, 0x0130);
    EXPECT_FALSE(reader.Damaged());
}

TEST(SongReader, AReadThatFallsShortDeliversNothingAndMarksDamage) {
    const Bytes bytes = Hex("01 02 03 04 05 06 07 08");
    MemoryByteSource source(bytes);
    SongReader reader(source, bytes.size());
    std::array<std::uint8_t, 6> out{};
    out.fill(0xEE);
    // Six bytes from offset 4 would end at 10, past the 8 there are; the two that do not fit keep
    // the other four from being delivered as well.
    EXPECT_FALSE(reader.ReadBytes(4, out, TrackList(2)));
    EXPECT_EQ(ToHex(Bytes(out.begin(), out.end())), "EE EE EE EE EE EE");
    EXPECT_FALSE(reader.ReadU8(8, kMeasureList));
    // The largest offset would wrap to a small one if the reader added the count to it.
    EXPECT_FALSE(reader.ReadU8(~std::uint64_t{0}, kMeasureList));
    EXPECT_TRUE(reader.Damaged());
    EXPECT_EQ(reader.EndedEarly(), (Damage{DamageKind::TrackEndsEarly, 2, 4})); // the first damage stays
}

TEST(SongReader, DoesNotTrustASourceThatDeliversLessThanItsSize) {
    ShortByteSource source(Hex("01 02 03"));
    SongReader reader(source, 100);
    EXPECT_FALSE(reader.ReadSongEvent(0, TrackList(0)));
    EXPECT_TRUE(reader.Damaged());
}

// Counts the reads it is asked for, as a file would make system calls.
class CountingByteSource final : public ByteSource {
public:
    explicit CountingByteSource(const Bytes& bytes) : bytes_(bytes) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        ++reads;
        return bytes_.ReadAt(offset, out);
    }
    int reads = 0;

private:
    MemoryByteSource bytes_;
};

TEST(SongReader, ReadsWhatAListCanReachOnceAndOnlyTheRestByTheRecord) {
    // Leaves room for exactly two six-byte records past the part fetched up front; the one at + 6
    // is the last that fits, and a read at + 7 would need one byte more than there is.
    Bytes bytes(kListReachBytes + 12, 0);
    bytes[100] = 0x90;
    bytes[kListReachBytes + 6] = 0xFE;
    CountingByteSource source(bytes);
    SongReader reader(source, bytes.size());
    EXPECT_EQ(source.reads, 1);
    for (std::uint64_t offset = 0; offset + kSongEventSize <= kListReachBytes; offset += 1000)
        ASSERT_TRUE(reader.ReadSongEvent(offset, kSongHeader));
    EXPECT_EQ(reader.ReadSongEvent(100, kSongHeader)->status, 0x90);
    EXPECT_EQ(source.reads, 1);
    // Only a run of step extensions reads this far.
    EXPECT_EQ(reader.ReadSongEvent(kListReachBytes + 6, kSongHeader)->status, 0xFE);
    EXPECT_EQ(source.reads, 2);
    EXPECT_FALSE(reader.ReadSongEvent(kListReachBytes + 7, kSongHeader));
    EXPECT_EQ(reader.EndedEarly(), (Damage{DamageKind::HeaderEndsEarly, 0, kListReachBytes + 7}));
}

} // namespace
} // namespace tembrix::test
