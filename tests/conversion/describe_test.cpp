/*
 * Pins, word for word, the sentences that the conversion library makes of its error, damage and
 * warning values. The tests fill in those values by hand and compare the whole text that comes
 * back, so names such as a.sng or disk.img need no file behind them. Most of them are tables of a
 * value and its text, with small helpers that set the fields a short initializer does not reach.
 * Rows that differ in a count, a track number or a context show which of them changes the wording.
 * The tests share no state and can run in any order.
 */
#include "conversion/describe.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "conversion/song_conversion.h"

namespace tembrix {
namespace {

TEST(Describe, NamesTheFileAndTheCause) {
    // Adds the context, the disk or song that the named file is related to, which the short
    // initializers below leave empty. The error is taken by value, so a braced list can be passed
    // and the changed copy becomes the row.
    const auto with = [](Error error, std::string context) {
        error.context = std::move(context);
        return error;
    };
    const struct {
        // Written as the kind, the name, an errno value and a detail. An errno of 0, or one left
        // out, means that the system gave no reason.
        Error error;
        // Where an errno is reported, its part of the text is the C library's own English wording.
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
    // The kind decides how the parts are joined. A failed write puts the detail after the system's
    // reason, "No space left on device; it is incomplete", while an unreadable disk puts it
    // before. An existing destination leaves out its EEXIST, because the sentence already says so.
    // A context can remove advice: a disk image found as a song of a disk is not followed by
    // "convert it with --song SLOT or --all".
    for (const auto& c : cases) EXPECT_EQ(Describe(c.error), c.text);
}

TEST(DescribeDamage, SaysWhatWasDamagedAndWhatTheFileHolds) {
    ConversionReport report{"a.sng", "b.mid", false, {}, {}, {}};
    // Without damage there is no sentence at all, not even the file's name.
    EXPECT_EQ(DescribeDamage(report), "");
    // The kind, the track and the byte offset. Track 2 and offset 600 reappear in the text below,
    // between the source it blames and the destination it vouches for.
    report.damage = {{DamageKind::TrackEndsEarly, 2, 600}};
    EXPECT_EQ(DescribeDamage(report),
              "a.sng is damaged (track 2 ends early, at byte 600): b.mid holds what could be converted");
}

// Sets the three fields that many kinds share. The others, such as count, sector and cluster, keep
// their defaults until a row changes them.
Damage Value(DamageKind kind, int track = 0, std::uint64_t offset = 0) {
    return {kind, track, offset};
}

TEST(DescribeDamage, EachValueInItsWords) {
    // Applies a row's change to a copy and returns it, so a row can be written as one expression.
    // `change` is auto because each lambda has a type of its own.
    const auto with = [](Damage d, auto change) {
        change(d);
        return d;
    };
    // Several fields change their meaning with the kind, so a row shows which ones its sentence
    // reads. Track 0 is worded as "the setup track", while other numbers are printed as they are.
    // A count of 1 takes the singular, as in "1 sector", and 2 the plural.
    const struct {
        Damage damage;
        const char* text;
    } cases[] = {
        {Value(DamageKind::HeaderEndsEarly, 0, 20), "the song header ends early, at byte 20"},
        {Value(DamageKind::MeasureListEndsEarly, 0, 512), "the measure list ends early, at byte 512"},
        {Value(DamageKind::TrackEndsEarly, 0, 520), "the setup track ends early, at byte 520"},
        {Value(DamageKind::TrackEndsEarly, 8, 900), "track 8 ends early, at byte 900"},
        {with(Value(DamageKind::EventsLeftOut, 3), [](Damage& d) { d.count = 1; }),
         "1 event with a data byte of 0x80 or more left out, in track 3"},
        {with(Value(DamageKind::SectorsMarked), [](Damage& d) { d.count = 1; }),
         "1 sector could not be read by the imager (zero-filled)"},
        {with(Value(DamageKind::SectorsUnreadable), [](Damage& d) { d.count = 2; }),
         "2 sectors could not be read (zero-filled)"},
        {with(Value(DamageKind::SectorsDamaged), [](Damage& d) { d.count = 3; }),
         "3 sectors came off the disk damaged, as the image records (kept as read)"},
        {with(Value(DamageKind::SectorsBadCrc),
              [](Damage& d) {
                  // Cylinder, head and sector, in that order, printed without any shift.
                  d.sector = {3, 1, 5};
                  d.count = 1;
              }),
         "cylinder 3 head 1 sector 5: bad CRC"},
        {with(Value(DamageKind::SectorsMissing),
              [](Damage& d) {
                  // The first sector of a run, with the length of the run in count. Starting at 2,
                  // three sectors end at 2 + 3 - 1 = 4, hence "sectors 2 to 4"; a count of 1 names
                  // a single sector instead.
                  d.sector = {0, 0, 2};
                  d.count = 3;
              }),
         "cylinder 0 head 0 sectors 2 to 4: missing"},
        {with(Value(DamageKind::SectorsDataError),
              [](Damage& d) {
                  d.sector = {79, 1, 9};
                  d.count = 1;
              }),
         "cylinder 79 head 1 sector 9: data error"},
        {with(Value(DamageKind::ImagerTextKept), [](Damage& d) { d.count = 2; }),
         "the imager's bad-sector text stands in for 2 sectors; it is converted as it stands"},
        {with(Value(DamageKind::ChainLoops), [](Damage& d) { d.cluster = 7; }),
         "its cluster chain loops back to cluster 7"},
        {with(Value(DamageKind::ChainEntryLost), [](Damage& d) { d.cluster = 7; }),
         "its cluster chain breaks at cluster 7: the FAT sector that holds its entry could not be read"},
        {with(Value(DamageKind::ChainMarkedBad), [](Damage& d) { d.cluster = 7; }),
         "its cluster chain breaks at cluster 7: the FAT marks it bad"},
        {with(Value(DamageKind::ChainMarkedFree), [](Damage& d) { d.cluster = 7; }),
         "its cluster chain breaks at cluster 7: the FAT marks it free"},
        {with(Value(DamageKind::ChainReserved),
              [](Damage& d) {
                  // The cluster at which the chain breaks; value is what its FAT entry holds.
                  d.cluster = 7;
                  // Printed in hexadecimal, the usual way to write reserved FAT entries. The next
                  // row also reports an entry's value, but as a cluster number and so in decimal.
                  d.value = 0xFF3;
              }),
         "its cluster chain breaks at cluster 7: its FAT entry holds the reserved value 0xFF3"},
        {with(Value(DamageKind::ChainPastLast),
              [](Damage& d) {
                  d.cluster = 7;
                  d.value = 900;
                  // Here count is not a quantity but the number of the last cluster, which 900
                  // lies beyond.
                  d.count = 713;
              }),
         "its cluster chain breaks at cluster 7: it points to cluster 900, past the last cluster 713"},
        {with(Value(DamageKind::ChainShort, 0, 2000),
              [](Damage& d) {
                  // The chain has count clusters and the file needs total. The size in bytes
                  // travels in the offset field, the 2000 given to Value above.
                  d.count = 1;
                  d.total = 2;
              }),
         "its cluster chain holds 1 cluster, short of the 2 its size of 2000 bytes needs"},
        {with(Value(DamageKind::ChainLong, 0, 1000),
              [](Damage& d) {
                  // The same fields as for a short chain, the other way round: 3 clusters are
                  // linked where 1000 bytes need 1.
                  d.count = 3;
                  d.total = 1;
              }),
         "its cluster chain runs 3 clusters, more than the 1 its size of 1000 bytes needs"},
        {with(Value(DamageKind::ClusterPastEnd), [](Damage& d) { d.cluster = 12; }),
         "cluster 12 lies past the end of the image, which is cut short"},
        {with(Value(DamageKind::ClusterCut), [](Damage& d) { d.cluster = 12; }),
         "cluster 12 runs past the end of the image, which is cut short"},
        {with(Value(DamageKind::BytesPlacedShort),
              [](Damage& d) {
                  // For this kind, count and total are bytes, not clusters.
                  d.count = 1024;
                  d.total = 4000;
              }),
         "only 1024 of its 4000 bytes could be placed"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescribeDamage(c.damage), c.text);
}

TEST(DescribeDamage, AListPutsTheDisksFirstAfterTheFileAndEventsLeftOutInOnePhrase) {
    // A damage of the disk, with no track, to be mixed below with damages of the song itself.
    Damage unreadable = Value(DamageKind::SectorsUnreadable);
    unreadable.count = 1;
    // Makes one entry for one track. The lists below hold several of these, and the text has to
    // merge them.
    const auto leftOut = [](int track, std::uint64_t count) {
        Damage d = Value(DamageKind::EventsLeftOut, track);
        d.count = count;
        return d;
    };
    // An empty list gives empty text even though a file name is passed, so the name does not
    // appear with nothing after it.
    EXPECT_EQ(DescribeDamage(DamageList{}, "TNB00001.SNG"), "");
    // The counts are added, 2 + 1 = 3, and the tracks are gathered into one phrase. The empty file
    // name leaves out the prefix and its colon.
    EXPECT_EQ(DescribeDamage({leftOut(2, 2), leftOut(5, 1)}, ""),
              "3 events with a data byte of 0x80 or more left out, in tracks 2 and 5");
    // Three tracks need a comma as well as the "and". Each entry counts one event, yet the total
    // of 3 takes the plural.
    EXPECT_EQ(DescribeDamage({leftOut(1, 1), leftOut(4, 1), leftOut(8, 1)}, ""),
              "3 events with a data byte of 0x80 or more left out, in tracks 1, 4 and 8");
    // Different kinds are separated by semicolons, and the file name stands once, before the
    // first. The single event left out takes the singular again.
    EXPECT_EQ(DescribeDamage({unreadable, Value(DamageKind::TrackEndsEarly, 8, 773), leftOut(2, 1)}, "TNB00001.SNG"),
              "TNB00001.SNG: 1 sector could not be read (zero-filled); track 8 ends early, at byte 773; 1 event "
              "with a data byte of 0x80 or more left out, in track 2");
    Damage loops = Value(DamageKind::ChainLoops);
    loops.cluster = 3;
    // The list is given in the order the text prints it: the broken chain, then the sector.
    EXPECT_EQ(DescribeDamage({loops, unreadable}, "tnb00002.sng"),
              "tnb00002.sng: its cluster chain loops back to cluster 3; 1 sector could not be read (zero-filled)");
}

TEST(DescribeWarning, EachValueInItsWords) {
    // Rows name the fields they set and leave the rest at their defaults. The partition type is
    // printed as two hexadecimal digits, 0x06, and the partitions left unread are joined like
    // tracks: "2, 3 and 4".
    const struct {
        DiskWarning warning;
        const char* text;
    } cases[] = {
        {{.kind = DiskWarningKind::BootSectorDamaged, .partition = 2, .partitionType = 0x06},
         "the image marks the boot sector of its partition 2 (type 0x06) damaged"},
        {{.kind = DiskWarningKind::PartitionsLeftUnread, .partition = 1, .others = {2, 3, 4}},
         "of its FAT partitions only partition 1 is read, not partitions 2, 3 and 4"},
        {{.kind = DiskWarningKind::RootDamaged, .count = 1},
         "1 sector of its root directory came off the disk damaged, as the image records; the entries there are used "
         "as read"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescribeWarning(c.warning), c.text);
}

TEST(DescribeWarning, ADisksOwnAreOneLineAfterItsLocationAndItsDirectoryFilesAreNotAmongThem) {
    const DiskWarning cut{.kind = DiskWarningKind::PartitionCut, .partition = 1};
    const DiskWarning differ{.kind = DiskWarningKind::FatCopiesDiffer, .count = 2};
    // A warning about the directory file, which this line about the disk leaves out.
    const DiskWarning directory{.kind = DiskWarningKind::DirectoryFileDamaged, .file = "MC500DIR.TNB"};
    EXPECT_EQ(DescribeDiskWarning({}, "disk.img"), "");
    // With nothing but the directory file's warning, the result is as empty as for no warnings;
    // the location is not printed alone.
    EXPECT_EQ(DescribeDiskWarning({directory}, "disk.img"), "");
    // The directory file's warning stands between the other two, so this also shows that skipping
    // it leaves no stray separator. The last part has a semicolon of its own, after "2 sectors".
    EXPECT_EQ(DescribeDiskWarning({cut, directory, differ}, "disk.img"),
              "disk.img: its partition 1 runs past the end of the image, which is cut short; its first and second "
              "FATs differ in 2 sectors; the first is used");
}

TEST(DescribePortClash, NamesTheSongTheTracksTheirPortsAndTheChannel) {
    // The channel is held from 0 and printed from 1, so 9 becomes "channel 10", while port numbers
    // are printed as held. Two tracks are summed up with "both".
    EXPECT_EQ(DescribePortClash("a.sng", {9, {{"Track 1", 0}, {"Track 5", 1}}}),
              "a.sng: format 0 cannot keep Track 1 (port 0) and Track 5 (port 1) apart: both play on channel 10");
    // Three tracks take "all" instead, and channel 0 becomes "channel 1". Tracks 1 and 2 share
    // port 0, but each is still listed with its port.
    EXPECT_EQ(DescribePortClash("a.sng", {0, {{"Track 1", 0}, {"Track 2", 0}, {"Track 8", 1}}}),
              "a.sng: format 0 cannot keep Track 1 (port 0), Track 2 (port 0) and Track 8 (port 1) apart: all play "
              "on channel 1");
}

} // namespace
} // namespace tembrix
