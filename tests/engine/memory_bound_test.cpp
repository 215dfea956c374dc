// What a song can make one conversion allocate: counted by replacing the
// global allocator, so this test has a program of its own.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "engine/convert.h"
#include "engine/file_byte_source.h"

#include "conversion/posix_platform.h"
#include "tests/support/temp_folder.h"
#include "tools/song_writer.h"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* Allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    const std::size_t live = liveBytes += malloc_usable_size(p);
    for (std::size_t peak = peakBytes; live > peak && !peakBytes.compare_exchange_weak(peak, live);) {}
    return p;
}

void Release(void* p) {
    if (p == nullptr) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

namespace tembrix {
namespace {

namespace fs = std::filesystem;

// Takes every byte and keeps none, so that only the conversion's own
// memory is counted.
class NullSink final : public ByteSink {
protected:
    int Store(std::uint64_t, std::span<const std::uint8_t>) override { return 0; }
};

// Every list over the same 10,922 notes, the most a list length can count:
// eight tracks each holding 10,922 note-offs pending at once, and a measure
// list whose 10,922 entries all differ from the one before.
std::vector<std::uint8_t> WorstSong() {
    constexpr std::uint16_t kListBytes = 10922 * 6;
    SongSpec song;
    for (auto& placement : song.trackPlacements) placement = {kFirstListOffset, kListBytes};
    song.tracks[7].assign(10922, NoteRecord(0, 0, 60, 100, 0xFFFF));
    song.measurePlacement = {kFirstListOffset, 0x7FFF};
    song.setupPlacement = {kFirstListOffset, kListBytes};
    return BuildSongFile(song);
}

TEST(MemoryBound, OneConversionAllocatesUnderOneMebibyteWhateverTheSong) {
    const TempFolder folder;
    const std::string song = folder.Write("worst.sng", WorstSong());
    const std::string midi = folder.PathOf("worst.mid");

    NoProgress status;
    // Real files: the measure is what the conversion holds, not what a file in memory does.
    PosixPlatform platform;
    auto temporary = platform.CreateTemporary(folder.Path());
    ASSERT_TRUE(temporary);
    const std::size_t before = liveBytes;
    peakBytes = before;
    ConvertResult result = Fail({ErrorKind::SongUnreadable});
    {
        FileByteSource source;
        ASSERT_TRUE(source.Open(platform, song));
        FileByteSink sink(*temporary.value);
        result = ConvertSong(status, {}, source, source.Size(), sink);
    }
    const std::size_t peak = peakBytes - before;
    EXPECT_TRUE(result && result->damage.empty());
    EXPECT_EQ(liveBytes, before) << "a conversion keeps nothing";
    ASSERT_EQ(temporary.value->Commit("worst.mid", Replacing::Allowed), 0);
    // The output holds all 87,376 notes, so the song did reach every table.
    EXPECT_GT(fs::file_size(midi), 87376u * 8);
    EXPECT_LT(peak, 1u << 20) << peak << " bytes";
    std::cout << "peak allocation of one conversion: " << peak << " bytes\n";
}

// Format 0 holds the song's model, eight bytes an event, about twice the
// format 1 file; a title is written as the tracks are made, like format 1.
TEST(MemoryBound, FormatZeroHoldsTheModelAndATitleNothingMore) {
    const std::vector<std::uint8_t> bytes = WorstSong();
    NoProgress status;
    std::size_t format1 = 0;
    {
        MemoryByteSource source(bytes);
        MemoryByteSink sink;
        ASSERT_TRUE(ConvertSong(status, {}, source, bytes.size(), sink));
        format1 = sink.Bytes().size();
    }
    for (const MidiForm form : {MidiForm{true, false}, MidiForm{false, true}}) {
        const std::size_t before = liveBytes;
        peakBytes = before;
        {
            MemoryByteSource source(bytes);
            NullSink sink;
            ASSERT_TRUE(ConvertSong(status, {}, source, bytes.size(), sink, form, "Worst"));
        }
        const std::size_t peak = peakBytes - before;
        EXPECT_EQ(liveBytes, before) << "a conversion keeps nothing";
        const std::size_t bound = form.formatZero ? 2 * format1 + (1u << 19) : 1u << 20;
        EXPECT_LT(peak, bound) << peak << " bytes for a format 1 file of " << format1;
        std::cout << (form.formatZero ? "format 0" : "title") << ": peak allocation " << peak
                  << " bytes, the format 1 file " << format1 << " bytes\n";
    }
}

} // namespace
} // namespace tembrix
