/*
 * Drives song conversion end to end through real files and checks the bytes, errors and leftover
 * files that result. One fixture converts a song file given alone, the other a song picked by slot
 * from a folder disk. Both build their input from a song spec in a fresh temporary folder, and
 * most successful results are compared with an in-memory conversion of the same spec. Cancellation
 * is set off by a progress object that also supplies the stop handed to the converter, so a
 * conversion can be interrupted at a known track. Refused conversions are checked for their effect
 * on disk as well as for their error.
 */
#include "conversion/song_conversion.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/folder_names.h"
#include "tests/support/midi_chunks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unique_fd.h"
#include "tools/directory_writer.h"

namespace tembrix::test {
namespace {

namespace fs = std::filesystem;

// Puts events in the setup list and in all eight tracks, with channel equal to track index (0 to
// 7). The cancelling tests stop after track 3 and need tracks beyond it, or there would be nothing
// left to cut off.
SongSpec BusySong() {
    SongSpec song;
    song.setup = {TempoChangeRecord(96, 512), EndRecord()};
    for (int t = 0; t < 8; ++t) {
        const auto channel = static_cast<std::uint8_t>(t);
        song.tracks[t] = {NoteRecord(0, channel, 60, 100, 48), NoteRecord(96, channel, 62, 100, 48), EndRecord()};
    }
    return song;
}

// Works on one song file in a temporary folder. Tests that need another input rewrite song.sng in
// place, so song_ stays valid as its path while the contents change.
class SongFileConversion : public EngineTest {
protected:
    // Converts with no stop and with the default destination settings, under which a finished
    // conversion replaces a file already at out.
    ConversionResult Convert(const std::string& song, const std::string& out) {
        NoProgress status;
        return ConvertSongFile(NativePlatform(), status, {}, song, {out});
    }
    // The reference result, made without touching the file system. Inside this fixture the name
    // hides the Expected template, so tests here use ConversionResult, while the disk fixture
    // below can name the template directly.
    Bytes Expected() {
        NoProgress status;
        return ConvertInMemory(BusySong(), status);
    }

    // Must stay the first member: song_ and out_ are initialised from it in declaration order, and
    // it is destroyed after them.
    TempFolder folder_;
    const std::string song_ = folder_.Write("song.sng", BuildSongFile(BusySong()));
    const std::string out_ = folder_.PathOf("out.mid");
};

TEST_F(SongFileConversion, ReplacesAnExistingDestinationWithTheConversion) {
    // Filler that no conversion would produce: if part of the old 5000 bytes survived, the
    // comparison with Expected() would fail.
    folder_.Write("out.mid", Bytes(5000, 0xAA));
    const ConversionResult result = Convert(song_, out_);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->song, song_);
    EXPECT_EQ(result->destination, out_);
    EXPECT_TRUE(result->damage.empty());
    EXPECT_EQ(ReadFile(out_), Expected());
    // An exact listing, so a temporary file left beside the destination would also fail the test.
    EXPECT_EQ(Names(folder_.Path()), (std::set<std::string>{"song.sng", "out.mid"}));
}

// Tries each failure with the destination absent and, for the short song, with it present: a
// refused song must neither create the file nor change its bytes.
TEST_F(SongFileConversion, ASongThatCannotBeConvertedLeavesTheDestinationAlone) {
    const ConversionResult missing = Convert(folder_.PathOf("missing.sng"), out_);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::SongUnreadable);
    EXPECT_EQ(missing.error().systemError, ENOENT);
    EXPECT_FALSE(fs::exists(out_));

    Bytes song = BuildSongFile(SongSpec{});
    // One byte short of the 497-byte header that is accepted at the end of this test, which pins
    // the limit from both sides.
    song.resize(496);
    folder_.Write("song.sng", song);
    folder_.Write("out.mid", Hex("01 02 03"));
    const ConversionResult tooShort = Convert(song_, out_);
    ASSERT_FALSE(tooShort);
    EXPECT_EQ(tooShort.error().kind, ErrorKind::NotASong);
    EXPECT_EQ(tooShort.error().path, song_);
    EXPECT_EQ(ReadFile(out_), Hex("01 02 03"));
    EXPECT_FALSE(Convert(song_, folder_.PathOf("new.mid")));
    EXPECT_FALSE(fs::exists(folder_.PathOf("new.mid")));

    song.resize(497); // just the header: every list empty
    folder_.Write("song.sng", song);
    EXPECT_TRUE(Convert(song_, out_));
}

// The two links have paths that differ from the song's, so comparing path strings would miss them;
// the refusal has to rest on which file the path leads to. Writing through either link would
// destroy the input.
TEST_F(SongFileConversion, RefusesToWriteOverTheSongItself) {
    const Bytes before = ReadFile(song_);
    fs::create_hard_link(song_, folder_.PathOf("hard.mid"));
    fs::create_symlink(song_, folder_.PathOf("soft.mid"));
    for (const std::string& out : {song_, folder_.PathOf("hard.mid"), folder_.PathOf("soft.mid")}) {
        const ConversionResult result = Convert(song_, out);
        ASSERT_FALSE(result) << out;
        EXPECT_EQ(result.error().kind, ErrorKind::DestinationIsSong) << out;
        EXPECT_EQ(result.error().context, song_);
    }
    EXPECT_EQ(ReadFile(song_), before);
}

// /dev/full opens normally and fails writes with ENOSPC, so this reaches the write error path
// without filling a disk.
TEST_F(SongFileConversion, AFullDeviceIsAWriteFailure) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const ConversionResult result = Convert(song_, "/dev/full");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::WriteFailed);
    EXPECT_EQ(result.error().systemError, ENOSPC);
    EXPECT_EQ(result.error().detail, "it is incomplete");
}

// Uses the same default destination for both halves: with the name free, the finished part is kept
// there; with a file present, the part is dropped. A cancelled conversion still counts as a
// success, so callers must look at cancelled and at destination, which is empty when nothing was
// written.
TEST_F(SongFileConversion, ACancelledConversionLeavesItsPartUnderAFreeNameAndNeverReplacesAFile) {
    RecordingProgress status;
    status.stopAfterTrack = 3;
    const ConversionResult result = ConvertSongFile(NativePlatform(), status, status.stop, song_, {out_});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->cancelled);
    EXPECT_EQ(result->destination, out_);
    const std::vector<Chunk> chunks = SplitChunks(ReadFile(out_));
    EXPECT_EQ(chunks.size(), 5u); // header, Setup, Tracks 1 to 3

    const Bytes good(5000, 0xAA);
    folder_.Write("out.mid", good);
    // Stops once at the very beginning and once with several chunks already made; the existing
    // file must survive both.
    for (const int track : {0, 3}) {
        // A new object for each pass, so that the stop requested in the previous pass cannot carry
        // over.
        RecordingProgress stopping;
        stopping.stopAfterTrack = track;
        const ConversionResult over = ConvertSongFile(NativePlatform(), stopping, stopping.stop, song_, {out_});
        ASSERT_TRUE(over);
        EXPECT_TRUE(over->cancelled);
        EXPECT_EQ(over->destination, "") << "nothing was written";
        EXPECT_EQ(ReadFile(out_), good) << "stopped after track " << track << " began";
    }
    EXPECT_EQ(Names(folder_.Path()), (std::set<std::string>{"song.sng", "out.mid"}));
}

TEST_F(SongFileConversion, ACancelledFormatZeroConversionLeavesOneClosedChunkUnderTheChosenName) {
    RecordingProgress status;
    status.stopAfterTrack = 3;
    const ConversionResult result = ConvertSongFile(NativePlatform(), status, status.stop, song_,
                                                    {out_, DestinationPolicy::Replace, false, {true, false}});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->cancelled);
    const std::vector<Chunk> chunks = SplitChunks(ReadFile(out_)); // checks the length fields
    ASSERT_EQ(chunks.size(), 2u);
    // Format 0, one track, and 0x60 = 96 ticks per quarter note. The track count is 1 even though
    // the song has eight tracks, because they share a single chunk.
    EXPECT_EQ(ToHex(chunks[0].body), "00 00 00 01 00 60");
    // Delta time 0, meta event FF 03 (track name), length 4, then the four letters: 8 bytes in
    // all. The name is the song's file name without its extension.
    EXPECT_EQ(ToHex(Bytes(chunks[1].body.begin(), chunks[1].body.begin() + 8)), ToHex(Hex("00 FF 03 04 'song'")))
        << "named after the song file";
    WithoutEndOfTrack(chunks[1].body);
    EXPECT_EQ(Names(folder_.Path()), (std::set<std::string>{"song.sng", "out.mid"}));
}

// What a pipe's reader gets, once every writer has closed its end.
Bytes Drained(UniqueFd& writeEnd, const UniqueFd& readEnd) {
    // read() reports the end of a pipe only when no write descriptor remains open, so without this
    // the loop below would block forever.
    writeEnd.Reset();
    Bytes bytes;
    std::uint8_t buffer[4096];
    // Ends at 0 and also at -1, so a read error shows up as a short result in the caller's
    // comparison.
    for (ssize_t got; (got = ::read(readEnd.Get(), buffer, sizeof buffer)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return bytes;
}

// Owns both ends and offers them as /dev/fd paths, so a pipe can be given where the converter
// takes a file path. A path is good only while its descriptor is open, so take it before resetting
// that end.
struct Pipe {
    Pipe() {
        int fds[2];
        // An EXPECT, since gtest's fatal ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        readEnd.Reset(fds[0]);
        writeEnd.Reset(fds[1]);
    }
    std::string WriteEndPath() const { return "/dev/fd/" + std::to_string(writeEnd.Get()); }
    std::string ReadEndPath() const { return "/dev/fd/" + std::to_string(readEnd.Get()); }
    UniqueFd readEnd, writeEnd;
};

// A pipe, or a descriptor that does not stand at the start of its file,
// cannot take the file written at offsets: it is made first, then written in order.
TEST_F(SongFileConversion, IntoAPipeOrAnOpenDescriptorTheFileGoesInOrder) {
    Pipe pipe;
    // Nothing reads the pipe until the conversion has returned, so the whole MIDI file must fit in
    // the pipe's buffer; a much larger song would make this call hang.
    const ConversionResult piped = Convert(song_, pipe.WriteEndPath());
    ASSERT_TRUE(piped) << Describe(piped.error());
    EXPECT_EQ(piped->destination, pipe.WriteEndPath());
    EXPECT_EQ(Drained(pipe.writeEnd, pipe.readEnd), Expected());

    UniqueFd shells(::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    // Moves the descriptor's offset to 4, as a shell redirection would after an earlier command's
    // output. Writing from offset 0 would overwrite these bytes, so the file must come out as
    // "head" followed by the MIDI data.
    ASSERT_EQ(::write(shells.Get(), "head", 4), 4);
    ASSERT_TRUE(Convert(song_, "/dev/fd/" + std::to_string(shells.Get())));
    Bytes headed = Hex("'head'");
    const Bytes midi = Expected();
    headed.insert(headed.end(), midi.begin(), midi.end());
    EXPECT_EQ(ReadFile(out_), headed);

    Pipe stopped;
    RecordingProgress status;
    status.stopAfterTrack = 3;
    const ConversionResult cancelled =
        ConvertSongFile(NativePlatform(), status, status.stop, song_, {stopped.WriteEndPath()});
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->cancelled);
    // Unlike a file already at the destination, a pipe has nothing to protect, so the part is
    // delivered: header, Setup and Tracks 1 to 3 make 5 chunks.
    EXPECT_EQ(SplitChunks(Drained(stopped.writeEnd, stopped.readEnd)).size(), 5u) << "what it made, each chunk closed";
}

// A song on a pipe, <(cat song.sng) or standard input: read whole, as far
// as a disk's file may go, and with no name to title it.
TEST_F(SongFileConversion, ASongOnAPipeIsReadWholeAndHasNoTitle) {
    const MidiForm titled{false, true};
    Pipe pipe;
    const Bytes song = ReadFile(song_);
    ASSERT_EQ(::write(pipe.writeEnd.Get(), song.data(), song.size()), static_cast<ssize_t>(song.size()));
    // The converter reads to the end of the pipe, which comes only after this end is closed. The
    // write above had no reader yet, so the song also has to fit in the pipe's buffer.
    pipe.writeEnd.Reset();
    NoProgress status;
    const ConversionResult piped = ConvertSongFile(NativePlatform(), status, {}, pipe.ReadEndPath(),
                                                   {out_, DestinationPolicy::Replace, false, titled});
    ASSERT_TRUE(piped) << Describe(piped.error());
    EXPECT_EQ(piped->song, pipe.ReadEndPath());
    const std::vector<Chunk> chunks = SplitChunks(ReadFile(out_));
    ASSERT_GT(chunks.size(), 1u);
    EXPECT_EQ(ToHex(Bytes(chunks[1].body.begin(), chunks[1].body.begin() + 4)), "00 FF 03 00") << "an empty name";

    UniqueFd file(::open(song_.c_str(), O_RDONLY | O_CLOEXEC));
    // The label "standard input" serves for messages and must not become the title: the bytes have
    // to equal the untitled file just made from the pipe.
    const ConversionResult read =
        ConvertSongStream(NativePlatform(), status, {}, file.Get(), "standard input", Destination::Memory(titled));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->midi, ReadFile(out_));

    // /dev/zero never ends, so the size limit is what stops the read: 16777216 bytes is 16 x 1024
    // x 1024. It comes last because a skip here leaves the checks above done.
    if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    const ConversionResult endless =
        ConvertSongFile(NativePlatform(), status, {}, "/dev/zero", {folder_.PathOf("zero.mid")});
    ASSERT_FALSE(endless);
    EXPECT_EQ(Describe(endless.error()),
              "cannot read song file /dev/zero: it holds more than 16777216 bytes, too many for a song file");
    EXPECT_FALSE(fs::exists(folder_.PathOf("zero.mid")));
}

TEST_F(SongFileConversion, IntoMemoryGivesTheBytesAFileWouldHold) {
    NoProgress status;
    const ConversionResult result = ConvertSongFile(NativePlatform(), status, {}, song_, Destination::Memory());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->midi, Expected());
    EXPECT_EQ(Names(folder_.Path()), (std::set<std::string>{"song.sng"}));
}

// Works on a folder disk with two directory entries: slot 3 has its song file, slot 5 has none.
// Slot 7 is not listed, which lets tests tell an unlisted song from a missing one.
class DiskSongConversion : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fs::create_directory(disk_);
        WriteFile(disk_ + "/MC500DIR.TNB", directory_);
        WriteFile(disk_ + "/TNB00003.SNG", BuildSongFile(BusySong()));
        // The folder is filled before it is opened. Tests go on to change files under the open
        // source and then call DiskConversion::Open, which has to see the changed state.
        Expected<std::unique_ptr<DiskSource>> opened = OpenDisk(NativePlatform(), disk_);
        ASSERT_TRUE(opened) << Describe(opened.error());
        source_ = std::move(*opened);
    }

    // Slot 3 holding `song`, converted into memory.
    ConversionResult ConvertedWith(const Bytes& song) {
        WriteFile(disk_ + "/TNB00003.SNG", song);
        const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), *source_);
        // A failure to open the disk's songs is passed on as the conversion's own error, so
        // callers check one result.
        if (!songs) return Fail(songs.error());
        NoProgress status;
        return songs->Convert(status, {}, 3, Destination::Memory());
    }

    TempFolder folder_;
    const std::string disk_ = folder_.PathOf("disk");
    const Bytes directory_ = MakeDirectoryFile({{3, 1, "Waltz"}, {5, 1, "Gone"}});
    std::unique_ptr<DiskSource> source_;
};

// What a copy made with dd conv=noerror,sync leaves for a sector it could
// not read: zeros. Said with the sector's place wherever the disk gives no
// other reason; a song has no such sector of its own.
TEST_F(DiskSongConversion, AWholeSectorOfZerosIsSaidWithItsPlace) {
    Bytes song = BuildSongFile(BusySong());
    ASSERT_GT(song.size(), 512u);
    const Bytes sound = song;
    // Zeros bytes 0 to 511, exactly one 512-byte sector. The copy taken just before stays intact
    // and is converted below as the control that must report no damage.
    std::fill_n(song.begin(), 512, 0); // its header and first lists
    const ConversionResult result = ConvertedWith(song);
    ASSERT_TRUE(result) << Describe(result.error());
    ASSERT_FALSE(result->damage.empty());
    // The final 1 is the number of sectors. Only the first entry is compared, since a zeroed
    // header may give rise to further damage.
    EXPECT_EQ(result->damage[0], (Damage{DamageKind::SectorsZeroFilled, 0, 0, {}, 1}));
    EXPECT_NE(DescribeDamage(*result).find("(TNB00003.SNG: its sector at bytes 0 to 511 is all zeros, as an "
                                           "imager leaves a sector it could not read"),
              std::string::npos)
        << DescribeDamage(*result);

    const ConversionResult whole = ConvertedWith(sound);
    ASSERT_TRUE(whole) << Describe(whole.error());
    EXPECT_TRUE(whole->damage.empty()) << DescribeDamage(*whole);
}

TEST_F(SongFileConversion, ASongFileOfZerosGivenAloneIsSaidToBeZeros) {
    const std::string zeros = folder_.Write("zeros.sng", Bytes(1024, 0));
    NoProgress status;
    const ConversionResult result = ConvertSongFile(NativePlatform(), status, {}, zeros, Destination::Memory());
    ASSERT_TRUE(result) << Describe(result.error());
    // 1024 zero bytes are 1024 / 512 = 2 sectors, reported as one run with a count of 2 and not as
    // two entries.
    EXPECT_EQ(result->damage, (DamageList{{DamageKind::SectorsZeroFilled, 0, 0, {}, 2}}));
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this text.
    EXPECT_EQ(DescribeDamage(*result).rfind(zeros + " is damaged (its 2 sectors at bytes 0 to 1023 are all zeros, as "
                                                    "an imager leaves sectors it could not read)",
                                            0),
              0u)
        << DescribeDamage(*result);
}

TEST_F(DiskSongConversion, ListsTheSongsAndNamesThemForMessages) {
    const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), *source_);
    ASSERT_TRUE(songs);
    // Slot 5 is listed and raises no warning although its file is absent; the lack is reported
    // only when that slot is converted, further down.
    ASSERT_EQ(songs->Songs().size(), 2u);
    EXPECT_EQ(songs->SongName(3), disk_ + " slot 3 \"Waltz\" (tnb00003.sng)");
    EXPECT_EQ(songs->SongName(7), disk_ + " slot 7 (tnb00007.sng)");
    EXPECT_TRUE(songs->Warnings().empty());

    NoProgress status;
    const ConversionResult converted = songs->Convert(status, {}, 3, {folder_.PathOf("out.mid")});
    ASSERT_TRUE(converted);
    EXPECT_EQ(ReadFile(folder_.PathOf("out.mid")), ConvertInMemory(BusySong(), status));
    const ConversionResult missing = songs->Convert(status, {}, 5, {folder_.PathOf("gone.mid")});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::FileUnreadable);
    EXPECT_EQ(missing.error().path, songs->SongName(5));
    EXPECT_FALSE(fs::exists(folder_.PathOf("gone.mid")));
}

TEST_F(DiskSongConversion, TheTitleIsTheDirectorysNameElseTheFilesName) {
    const Bytes song = BuildSongFile(BusySong());
    WriteFile(disk_ + "/TNB00007.SNG", song);
    const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), *source_);
    ASSERT_TRUE(songs);
    // Offset 22 is the 14-byte header chunk (4 type, 4 length, 6 body) plus the 8 bytes of type
    // and length that open the first track chunk.
    NoProgress status;
    // Slot 7 is not in the directory: no name to take.
    for (const auto& [slot, nameEvent] :
         {std::pair{3, "00 FF 03 05 'Waltz'"}, std::pair{7, "00 FF 03 08 'tnb00007'"}}) {
        const ConversionResult result = songs->Convert(status, {}, slot, Destination::Memory({false, true}));
        ASSERT_TRUE(result) << slot;
        const Bytes expected = Hex(nameEvent);
        ASSERT_GT(result->midi.size(), 22 + expected.size());
        EXPECT_EQ(ToHex(Bytes(result->midi.begin() + 22,
                              result->midi.begin() + 22 + static_cast<std::ptrdiff_t>(expected.size()))),
                  ToHex(expected))
            << "the first track's name event, after the header and its chunk's type and length";
    }
}

// Covers the directory file as well as the song being converted, under five ways of writing. The
// refusal names the disk as context, and the final comparisons show that no attempt altered either
// file before being refused.
TEST_F(DiskSongConversion, NeverWritesOverTheDisksOwnFiles) {
    const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), *source_);
    ASSERT_TRUE(songs);
    NoProgress status;
    for (const std::string name : {"MC500DIR.TNB", "TNB00003.SNG", "mc500dir.tnb"}) {
        const std::string target = disk_ + "/" + name;
        if (!fs::exists(target)) continue; // a file system that tells case apart
        for (const Destination& destination :
             {Destination{target, DestinationPolicy::Replace}, Destination{target, DestinationPolicy::ReplaceNoLinks},
              Destination::Resuming(target, false), Destination::Resuming(target, true),
              Destination::Resuming(target, true, true)}) {
            const ConversionResult result = songs->Convert(status, {}, 3, destination);
            ASSERT_FALSE(result) << name;
            EXPECT_EQ(result.error().kind, ErrorKind::DestinationIsInput) << name;
            EXPECT_EQ(result.error().context, disk_);
        }
    }
    EXPECT_EQ(ReadFile(disk_ + "/MC500DIR.TNB"), directory_);
    EXPECT_EQ(ReadFile(disk_ + "/TNB00003.SNG"), BuildSongFile(BusySong()));
}

// The directory is removed after the disk was opened, so the lack is found by DiskConversion::Open
// and not by OpenDisk.
TEST_F(DiskSongConversion, ADiskWithoutADirectoryFileHasNoSongs) {
    fs::remove(disk_ + "/MC500DIR.TNB");
    const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), *source_);
    ASSERT_FALSE(songs);
    EXPECT_EQ(songs.error().kind, ErrorKind::NoDirectoryFile);
    EXPECT_EQ(songs.error().path, disk_);
}

TEST_F(DiskSongConversion, TheDisksDamageAndTheSongsAreTogether) {
    SongSpec cut = BusySong();
    cut.tracks[7].pop_back();
    // With its end record removed, the list holds two notes while its declared length is 600, so
    // the track runs out before an end is found.
    cut.trackPlacements[7].length = 600;
    const ConversionResult result = ConvertedWith(BuildSongFile(cut));
    ASSERT_TRUE(result) << Describe(result.error());
    ASSERT_EQ(result->damage.size(), 1u);
    EXPECT_EQ(result->damage[0].kind, DamageKind::TrackEndsEarly);
    // Damage counts tracks from 1: tracks[7] in the spec is reported as track 8.
    EXPECT_EQ(result->damage[0].track, 8);
}

} // namespace
} // namespace tembrix::test
