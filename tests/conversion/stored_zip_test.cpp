/*
 * Checks the archives StoredZip builds by giving them to an independent reader. ReadBack writes
 * the archive to a temporary folder, runs a Python script on it through a shell pipe and returns
 * what it printed, so a test can compare one line per member: name, size, storage method and a hex
 * digest. The other tests pin repeatable output and the empty archive.
 */
#include "conversion/stored_zip.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace tembrix {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// What Python's zipfile reads back from `zip`, CRCs checked.
std::string ReadBack(const std::vector<std::uint8_t>& zip) {
    TempFolder folder;
    const std::string path = folder.Write("songs.zip", zip);
    FILE* pipe = ::popen(
        ("/usr/bin/python3 " TEMBRIX_SOURCE_DIR "/tests/conversion/read_zip.py '" + path + "' 2>&1").c_str(), "r");
    if (!pipe) return "popen failed";
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    // The command sends stderr into the same pipe, so a Python traceback shows up in the failed
    // comparison.
    return ::pclose(pipe) == 0 ? text : "read_zip.py failed: " + text;
}

TEST(StoredZip, AnotherReaderFindsEveryMemberWithItsBytesInOrder) {
    // 70000 is past 65535, so a size squeezed into 16 bits would show.
    const std::vector<std::uint8_t> first = Bytes("MThd first"), empty, second(70000, 0xA5);
    const std::vector<ZipMember> members = {
        {"000 Demo Song.mid", first}, {"001 Empty.mid", empty}, {"119 Last (2).mid", second}};
    const auto zip = StoredZip(members);
    ASSERT_TRUE(zip);
    EXPECT_EQ(ReadBack(*zip), "000 Demo Song.mid 10 stored d4f64eed875d78c8\n"
                              "001 Empty.mid 0 stored e3b0c44298fc1c14\n"
                              "119 Last (2).mid 70000 stored 13949876029549cf\n");
}

TEST(StoredZip, TheSameSongsMakeTheSameArchive) {
    const std::vector<std::uint8_t> song = Bytes("MThd");
    const std::vector<ZipMember> members = {{"a.mid", song}};
    EXPECT_EQ(StoredZip(members), StoredZip(members));
}

TEST(StoredZip, NoMembersIsAnEmptyArchiveThatReadsBack) {
    const auto zip = StoredZip({});
    ASSERT_TRUE(zip);
    // A zip's end record without a comment takes 22 bytes, so nothing else is in there.
    EXPECT_EQ(zip->size(), 22u);
    EXPECT_EQ(ReadBack(*zip), "");
}

} // namespace
} // namespace tembrix
