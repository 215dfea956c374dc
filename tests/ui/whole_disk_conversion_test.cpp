// Convert All writes every song of a disk, and makes them survive a power
// cut the way the command line does: all the files flushed in one wait,
// then each put under its name, then the folder flushed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QTemporaryDir>

#include "conversion/native_platform.h"
#include "fixture_disk.h"
#include "status_dialog.h"
#include "tests/support/recording_platform.h"
#include "tools/song_writer.h"
#include "whole_disk_conversion.h"

namespace tembrix {
namespace {

using testing::Bytes;
using testing::DiskKind;
using testing::DiskSong;

Bytes Song(std::uint8_t key) {
    SongSpec song;
    song.tracks[0] = {NoteRecord(0, 0, key, 100, 48), EndRecord()};
    return BuildSongFile(song);
}

TEST(WholeDiskConversion, FlushesTheDisksFilesTogetherBeforeTheirRenamesAndTheFolderAfter) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const std::vector<DiskSong> songs = {
        {{0, 1, "Intro"}, Song(60)}, {{3, 1, "Verse"}, Song(62)}, {{7, 1, "Coda"}, Song(64)}};
    const QString disk = work.filePath("disk.img");
    testing::WriteDisk(disk, DiskKind::Image, songs);
    const std::string folder = work.filePath("songs").toStdString(); // made by the run

    RecordingPlatform platform(NativePlatform());
    StopSource cancel;
    StatusDialog status(nullptr, cancel);
    const WholeDiskOutcome outcome = ConvertWholeDisk(platform, status, cancel, disk.toStdString(), folder, {});

    ASSERT_EQ(outcome.unusable, "");
    EXPECT_EQ(outcome.tally.converted, 3);
    const std::vector<std::string> names = {"000 Intro.mid", "003 Verse.mid", "007 Coda.mid"};
    EXPECT_EQ(outcome.converted, names);
    std::vector<std::string> expected = {"sync file system of " + folder};
    for (const std::string& name : names) expected.push_back("commit " + folder + "/" + name);
    expected.push_back("sync folder " + folder);
    EXPECT_EQ(platform.calls, expected) << "no file waits for the disk on its own";
    for (std::size_t i = 0; i < songs.size(); ++i)
        EXPECT_EQ(testing::ReadBytes(QString::fromStdString(folder + "/" + names[i])),
                  testing::ConvertedByTheEngine(songs[i].file))
            << names[i];
}

} // namespace
} // namespace tembrix
