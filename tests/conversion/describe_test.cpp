/*
 * Checks the sentences a user reads when a conversion fails, finds damage or cannot keep ports
 * apart. Describe is fed Error values built by hand, so no file or disk is touched, and its text
 * is compared whole. DescribeDamage and DescribePortClash are checked the same way, with a report
 * and a clash filled in here. A change of wording in the code under test has to be made in these
 * strings too.
 */
#include "conversion/describe.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "conversion/song_conversion.h"

namespace tembrix {
namespace {

TEST(Describe, NamesTheFileAndTheCause) {
    // The braces in the table fill an Error in order: kind, path, system error, detail. The
    // context is set by name here, on a copy taken by value, so that rows without one stay short.
    const auto with = [](Error error, std::string context) {
        error.context = std::move(context);
        return error;
    };
    // Context can change the sentence: a disk image given alone gets the advice to use --song or
    // --all, while the same kind with a context drops it. A system error of 0 adds no errno text
    // where there is a detail.
    const struct {
        Error error;
        const char* text;
    } cases[] = {
        {{ErrorKind::SongUnreadable, "a.sng", ENOENT}, "cannot read song file a.sng: No such file or directory"},
        {{ErrorKind::NotASong, "a.sng"}, "a.sng is not a song file: it is shorter than a song header (497 bytes)"},
        {{ErrorKind::NotASongFile, "x.mid", 0, "a Standard MIDI File"}, "x.mid is already a Standard MIDI File"},
        {{ErrorKind::NotASongFile, "x.png", 0, "a PNG picture"}, "x.png is a PNG picture, not a song"},
        // Given alone, it says what to do instead; as a song of a disk, it is already being read from its disk.
        {{ErrorKind::NotASongFile, "mc500dir.tnb", 0, "the disk's directory file"},
         "mc500dir.tnb is the disk's directory file, not a song: convert the disk with --all"},
        {with({ErrorKind::NotASongFile, "disk slot 3 (tnb00003.sng)", 0, "the disk's directory file"}, "disk"),
         "disk slot 3 (tnb00003.sng) is the disk's directory file, not a song"},
        {{ErrorKind::NotASongFile, "disk.img", 0, "a disk image"},
         "disk.img is a disk image, not a song: convert it with --song SLOT or --all"},
        {with({ErrorKind::NotASongFile, "disk slot 3 (tnb00003.sng)", 0, "a disk image"}, "disk"),
         "disk slot 3 (tnb00003.sng) is a disk image, not a song"},
        {{ErrorKind::NoDirectoryFile, "/media/floppy", 0, "mc500dir.tnb"},
         "/media/floppy: Cannot locate MRC format disk (no mc500dir.tnb in /media/floppy)"},
        {{ErrorKind::DiskUnreadable, "/dev/fd0", EIO, "cannot tell its size"},
         "cannot open /dev/fd0: cannot tell its size: Input/output error"},
        {{ErrorKind::FileSystemUnreadable, "disk.img", 0, "the image ends at byte 4096, inside its FAT"},
         "cannot read disk.img: the image ends at byte 4096, inside its FAT"},
        {{ErrorKind::NoSuchFile, "disk.img", 0, "tnb00003.sng"}, "no tnb00003.sng in disk.img"},
        {with({ErrorKind::FileUnreadable, "TNB00003.SNG", 0, "it starts at cluster 1"}, "disk.img"),
         "cannot read TNB00003.SNG on disk.img: it starts at cluster 1"},
        {with({ErrorKind::FileUnreadable, "disk.img slot 3 (tnb00003.sng)", ENOENT, "tnb00003.sng"}, "disk.img"),
         "cannot read disk.img slot 3 (tnb00003.sng): no tnb00003.sng in disk.img"},
        {{ErrorKind::FileUnreadable, "disk.img slot 3 \"Waltz\" (tnb00003.sng)", 0, "it starts at cluster 1"},
         "cannot read disk.img slot 3 \"Waltz\" (tnb00003.sng): it starts at cluster 1"},
        {{ErrorKind::DestinationUnavailable, "b.mid", EACCES}, "cannot create b.mid: Permission denied"},
        {with({ErrorKind::DestinationIsSong, "b.mid"}, "a.sng"),
         "refusing to write b.mid: it is the song file a.sng itself"},
        {{ErrorKind::DestinationIsSong, "b.mid"}, "refusing to write b.mid: it is the song file being read"},
        {with({ErrorKind::DestinationIsInput, "disk.img"}, "disk.img"),
         "refusing to write disk.img: it is part of the disk disk.img"},
        {{ErrorKind::DestinationExists, "b.mid", EEXIST}, "b.mid already exists"},
        {{ErrorKind::DestinationDiffers, "b.mid"}, "b.mid differs from this conversion"},
        {{ErrorKind::DestinationNotAFile, "b.mid"}, "refusing to write b.mid: something other than a file is there"},
        {{ErrorKind::DestinationNotAFile, "out/003 Waltz.mid", 0, "a folder"}, "out/003 Waltz.mid is a folder"},
        {{ErrorKind::WriteFailed, "b.mid", ENOSPC, "it is incomplete"},
         "writing b.mid failed: No space left on device; it is incomplete"},
        // No errno and no detail still says something.
        {{ErrorKind::DestinationUnavailable, "b.mid"}, "cannot create b.mid: unknown error"},
    };
    // A failed row shows both sentences, which is enough to find it, so no label is streamed.
    for (const auto& c : cases) EXPECT_EQ(Describe(c.error), c.text);
}

// An empty damage string stands for a whole song and gives an empty sentence. Once damage is set,
// the sentence names the song first and the output after the colon.
TEST(DescribeDamage, SaysWhatWasDamagedAndWhatTheFileHolds) {
    ConversionReport report{"a.sng", "b.mid", false, "", {}};
    EXPECT_EQ(DescribeDamage(report), "");
    report.damage = "track 2 ends early, at byte 600";
    EXPECT_EQ(DescribeDamage(report),
              "a.sng is damaged (track 2 ends early, at byte 600): b.mid holds what could be converted");
}

// Channels count from 0 in the clash and from 1 in the sentence: 9 is printed as channel 10, 0 as
// channel 1. Ports are printed as they are held.
TEST(DescribePortClash, NamesTheSongTheTracksTheirPortsAndTheChannel) {
    EXPECT_EQ(DescribePortClash("a.sng", {9, {{"Track 1", 0}, {"Track 5", 1}}}),
              "a.sng: format 0 cannot keep Track 1 (port 0) and Track 5 (port 1) apart: both play on channel 10");
    // With three tracks the list takes a comma before its last "and", and "both play" becomes "all
    // play". Two of them share port 0, and each is still named with its port.
    EXPECT_EQ(DescribePortClash("a.sng", {0, {{"Track 1", 0}, {"Track 2", 0}, {"Track 8", 1}}}),
              "a.sng: format 0 cannot keep Track 1 (port 0), Track 2 (port 0) and Track 8 (port 1) apart: all play "
              "on channel 1");
}

} // namespace
} // namespace tembrix
