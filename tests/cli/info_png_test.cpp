// info --png: the report as before, and a piano roll picture beside it that
// another reader decodes; never written over the song.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/test_disk.h"
#include "tests/sound/sound_songs.h"

namespace tembrix {
namespace {

// Checks the picture that info writes with --png by handing it to a separate Python reader. This
// helper returns the first line the reader prints, or the word "unreadable", so tests can compare
// two pictures by what the reader says of them. The tests hold the report against a run without
// --png and make sure that a refused destination leaves the song's bytes as they were.
std::string PngSize(const std::string& path) {
    // The quotes keep a path with spaces in one piece for the shell; the path must not hold a
    // single quote itself.
    const std::string command = "/usr/bin/python3 " TEMBRIX_SOURCE_DIR "/tests/sound/read_png.py '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[64] = {};
    const bool read = pipe && std::fgets(buffer, sizeof buffer, pipe);
    const int status = pipe ? ::pclose(pipe) : -1;
    // A line alone is not enough: the reader must also exit with 0. The text returned keeps its
    // newline.
    return read && status == 0 ? buffer : "unreadable";
}

class InfoPng : public CliTest {};

TEST_F(InfoPng, WritesThePictureBesideTheReport) {
    WriteFile(Path("rests.sng"), BuildSongFile(test::RestingSong()));
    // This run without --png supplies the report that the next one must repeat exactly.
    ASSERT_EQ(Run({"info", Path("rests.sng")}), 0);
    const std::string report = Out();
    ASSERT_EQ(Run({"-v", "info", Path("rests.sng"), "--png", Path("roll.png")}), 0) << Err();
    EXPECT_EQ(Out(), report);
    EXPECT_NE(PngSize(Path("roll.png")), "unreadable");
    EXPECT_TRUE(Contains(Err(), "wrote " + Path("roll.png") + " (")) << Err();

    WriteFolderDisk(Path("disk"), {{3, "Waltz", BuildSongFile(test::RestingSong())}});
    ASSERT_EQ(Run({"info", Path("disk"), "--song", "waltz", "--json", "--png", Path("disk.png")}), 0) << Err();
    // The same song reached through a disk, and with a JSON report, must give a picture the reader
    // describes alike.
    EXPECT_EQ(PngSize(Path("disk.png")), PngSize(Path("roll.png")));
}

TEST_F(InfoPng, NeverWritesOverTheSongOrItsDisk) {
    const Bytes song = BuildSongFile(test::RestingSong());
    WriteFile(Path("rests.sng"), song);
    EXPECT_EQ(Run({"info", Path("rests.sng"), "--png", Path("rests.sng")}), 3);
    EXPECT_TRUE(Contains(Err(), "refusing to write " + Path("rests.sng") + ": it is the song file")) << Err();
    EXPECT_EQ(ReadFile(Path("rests.sng")), song);

    WriteFolderDisk(Path("disk"), {{3, "Waltz", song}});
    // The output is the song's own file inside the disk folder, which the tool must recognise even
    // though the input named is the folder.
    EXPECT_EQ(Run({"info", Path("disk"), "--song", "3", "--png", Path("disk/TNB00003.SNG")}), 3);
    EXPECT_TRUE(Contains(Err(), "it is part of the disk")) << Err();
    EXPECT_EQ(ReadFile(Path("disk/TNB00003.SNG")), song);
    EXPECT_EQ(Run({"info", Path("rests.sng"), "--png", Path("no/such/roll.png")}), 3);
    EXPECT_TRUE(Contains(Err(), "cannot create " + Path("no/such/roll.png"))) << Err();
}

} // namespace
} // namespace tembrix
