// Every form of a song, pinned by checksum: a change to how files are made
// must write these very bytes, or say why it changes them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/byte_sink.h"
#include "engine/convert.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/file_bytes.h"
#include "tools/demo_song.h"

namespace tembrix::test {
namespace {

// 64-bit FNV-1a: the xor comes before the multiplication, and the product wraps modulo 2^64 by the
// rules of unsigned arithmetic. Changing the order or either constant would invalidate every
// checksum in kSongs.
std::uint64_t Fnv1a(const Bytes& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3;
    return hash;
}

Bytes Example(const char* name) {
    return ReadFile(std::string(TEMBRIX_SOURCE_DIR "/examples/") + name);
}

// Notes and controllers on every track that meet a time signature and tempo
// changes at one tick, some notes still sounding at the end.
Bytes CrowdedSong() {
    SongSpec song;
    song.measures = {{0xF4, 0, 4}, {0xF4, 0, 3}, {0xF8, 0, 6}};
    song.setup = AtTicks({{384, TempoChangeRecord(0, 512)}, {500, TempoChangeRecord(0, 256)}});
    song.setup.push_back(EndRecord());
    song.trackOutputs = {0x90, 0xA0, 0xB0, 0xA3, 0x90, 0x91, 0x90, 0x90};
    // Eight tracks share three channels, so tracks 0, 3 and 6 all play on channel 0. The
    // controller moves 24 ticks per track, from 384 on track 0 to 552 on track 7, which keeps it
    // before the note at 700 and the list in ascending order.
    for (int t = 0; t < 8; ++t) {
        const auto channel = static_cast<std::uint8_t>(t % 3);
        song.tracks[t] = AtTicks({{0, ProgramChangeRecord(0, channel, 5)},
                                  {0, NoteRecord(0, channel, 60, 100, 384)},
                                  {384, NoteRecord(0, channel, 62, 100, 1000)},
                                  {384 + 24 * t, ControlChangeRecord(0, channel, 7, 90)},
                                  {700, NoteRecord(0, channel, 0x90, 100, 10)}}); // a damaged data byte
        song.tracks[t].push_back(EndRecord());
    }
    return BuildSongFile(song);
}

// 33000 extensions of 65535 ticks add up to 2162655000, just above 2^31 = 2147483648, before the
// two notes start. The list is far longer than a 16-bit length can state, so the length is set to
// its maximum by hand.
Bytes TicksPastTwoToThe31() {
    SongSpec song = LongFirstTrack(ExtensionRecord(0xFFFF), 33000,
                                   {NoteRecord(0, 0, 60, 100, 0xFFFF), NoteRecord(0, 1, 61, 100, 4), EndRecord()});
    song.trackPlacements[0].length = 0xFFFF;
    return BuildSongFile(song);
}

// Takes the tail off a real song so that its data ends too soon. The example must be at least 100
// bytes long, since the subtraction is unsigned.
Bytes CutShort() {
    Bytes bytes = Example("demo.sng");
    bytes.resize(bytes.size() - 100);
    return bytes;
}

// The song is held as a function, so files are read and songs built when a case runs and not while
// the table is initialised.
struct PinnedSong {
    const char* name;
    std::function<Bytes()> song;
    // Format 1; format 0 named "Pinned"; format 1 titled "Pinned"; both asked for.
    std::array<std::uint64_t, 4> checksums;
};

// The second and fourth checksums agree in each row: once format 0 is asked for, asking for the
// title as well changes nothing. The row of notes at one tick uses 10922 records because 10922 * 6
// = 65532 is the most whole records that fit a 16-bit length.
const PinnedSong kSongs[] = {
    {"DemoSong",
     [] { return Example("demo.sng"); },
     {0xe346cdda9543a137, 0x6a123608831cb61c, 0x19bdcfde03074b4e, 0x6a123608831cb61c}},
    {"DiskSong2",
     [] { return Example("demo-disk/TNB00002.SNG"); },
     {0x5ea3308ebdad080b, 0xa9aa8da0dadca17, 0x76d5e88b96f40490, 0xa9aa8da0dadca17}},
    {"DiskSong3",
     [] { return Example("demo-disk/TNB00003.SNG"); },
     {0xffccb36f508bf519, 0x9187fca5836f7d1, 0x8cfc365adfdd1b98, 0x9187fca5836f7d1}},
    {"DiskSong5",
     [] { return Example("demo-disk/TNB00005.SNG"); },
     {0x536a3f0656200b39, 0x44157c44eebcebf, 0x1f55b044372d5df6, 0x44157c44eebcebf}},
    {"DiskSongA",
     [] { return Example("demo-disk/TNB0000A.SNG"); },
     {0x8883438c1b0c3e9d, 0x8aa6dd1a6d010a0a, 0x7c0678dcf0e3cffa, 0x8aa6dd1a6d010a0a}},
    {"Empty",
     [] { return BuildSongFile({}); },
     {0x72b594b60e403cb, 0xcde4095d1f3050db, 0x9187a5317e32b4e, 0xcde4095d1f3050db}},
    {"Crowded", CrowdedSong, {0x375169e1eee62db4, 0xc1af31204cea9cf9, 0x436c160bf75d32d5, 0xc1af31204cea9cf9}},
    {"TicksPastTwoToThe31",
     TicksPastTwoToThe31,
     {0xc3ecae46a8371a4, 0x2b332bd6f7e04dc8, 0xca19f6f3435d8c5d, 0x2b332bd6f7e04dc8}},
    {"TenThousandNotesAtOneTick",
     [] { return BuildSongFile(LongFirstTrack(NoteRecord(0, 0, 60, 100, 0xFFFF), 10922)); },
     {0x13e9900a35615e5a, 0x1dc896ac466f1d5a, 0x446371a2d95debaf, 0x1dc896ac466f1d5a}},
    {"CutShort", CutShort, {0x34245497b7c886e0, 0xbc6900999164f53e, 0x11fa76fce9c60c37, 0xbc6900999164f53e}},
};

void PrintTo(const PinnedSong& row, std::ostream* out) {
    *out << row.name;
}

class PinnedForms : public EngineTest, public ::testing::WithParamInterface<PinnedSong> {};

TEST_P(PinnedForms, WriteTheBytesTheyWroteBefore) {
    const PinnedSong& row = GetParam();
    const Bytes song = row.song();
    ASSERT_FALSE(song.empty());
    // The order must match that of the checksums, which are looked up by the same index.
    const MidiForm forms[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (std::size_t i = 0; i < std::size(forms); ++i) {
        SCOPED_TRACE(i);
        // Source and sink are made anew for each form, so a checksum covers one output alone. The
        // conversion must report success for the shortened song too.
        MemoryByteSource source(song);
        MemoryByteSink sink;
        NoProgress status;
        ASSERT_TRUE(ConvertSong(status, {}, source, song.size(), sink, forms[i], "Pinned"));
        // On a mismatch the new checksum is printed in hex, in the form the table uses.
        EXPECT_EQ(Fnv1a(sink.Bytes()), row.checksums[i]) << std::hex << "0x" << Fnv1a(sink.Bytes());
    }
}

INSTANTIATE_TEST_SUITE_P(Songs, PinnedForms, ::testing::ValuesIn(kSongs), CaseName{});

} // namespace
} // namespace tembrix::test
