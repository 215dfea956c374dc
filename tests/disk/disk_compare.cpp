#include "tests/disk/disk_compare.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "disk/song_list.h"
#include "engine/byte_source.h"
#include "engine/convert.h"

namespace tembrix {

std::vector<SongItem> ListSongs(DiskSource& disk)
{
    RecordingSongList list;
    FillSongList(list, &disk);
    EXPECT_TRUE(list.messages.empty()) << disk.Location();
    return list.items;
}

std::vector<std::uint8_t> ReadSound(DiskSource& disk, const std::string& name)
{
    std::string error;
    const auto file = disk.ReadFile(name, error);
    if (!file) {
        ADD_FAILURE() << disk.Location() << ": " << error;
        return {};
    }
    EXPECT_EQ(file->damage, "") << disk.Location();
    return file->bytes;
}

std::vector<std::uint8_t> ReadHostBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ExpectSameMidi(const std::vector<std::uint8_t>& bytes, const std::string& songPath, const std::string& folder)
{
    SilentStatusWindow status;
    MemoryByteSource source(bytes);
    const std::string fromMemory = folder + "/from-memory.mid";
    const std::string fromFile = folder + "/from-file.mid";
    const ConvertResult memoryResult = ConvertSong(status, source, bytes.size(), fromMemory);
    const ConvertResult fileResult = ConvertSong(status, songPath, fromFile);
    EXPECT_TRUE(memoryResult.Clean()) << songPath << ": " << DescribeResult(memoryResult, songPath, fromMemory);
    EXPECT_TRUE(fileResult.Clean()) << songPath << ": " << DescribeResult(fileResult, songPath, fromFile);
    const std::vector<std::uint8_t> midi = ReadHostBytes(fromMemory);
    EXPECT_GT(midi.size(), 14u) << songPath;
    EXPECT_EQ(midi, ReadHostBytes(fromFile)) << songPath;
}

} // namespace tembrix
