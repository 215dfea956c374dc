/*
 * Helpers that let tests compare what different disks hold and what their songs convert to.
 * ListSongs and ReadSound go through DiskSource, so folders and images are treated alike;
 * ExpectSameMidi sets the engine's in-memory conversion against the file-based service. Problems
 * are recorded as non-fatal failures, and a read that fails gives an empty result, so callers
 * carry on and should expect empty lists.
 */
#include "tests/disk/disk_compare.h"
#include "tests/disk/damage_text.h"

#include <gtest/gtest.h>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "conversion/song_conversion.h"
#include "disk/directory_file.h"
#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "engine/convert.h"
#include "tests/support/file_bytes.h"
#include "tests/support/unique_fd.h"

#include <fcntl.h>

namespace tembrix {

std::vector<SongItem> ListSongs(DiskSource& disk) {
    const Expected<DiskFile> directory = disk.ReadFile(kDirectoryFileName);
    if (!directory) {
        ADD_FAILURE() << disk.Location() << ": " << Describe(directory.error());
        return {};
    }
    std::vector<SongItem> songs;
    for (UsedSlot& slot : ListUsedSlots(directory->bytes)) songs.emplace_back(std::move(slot.name), slot.slotIndex);
    return songs;
}

std::vector<std::uint8_t> ReadSound(DiskSource& disk, const std::string& name) {
    const Expected<DiskFile> file = disk.ReadFile(name);
    if (!file) {
        ADD_FAILURE() << Describe(file.error());
        return {};
    }
    // Damaged bytes are still returned after the failure is recorded.
    EXPECT_EQ(DamageText(*file), "") << disk.Location();
    return file->bytes;
}

void ExpectSameMidi(const std::vector<std::uint8_t>& bytes, const std::string& songPath, const std::string& folder) {
    NoProgress status;
    MemoryByteSource source(bytes);
    const std::string fromMemory = folder + "/from-memory.mid";
    const std::string fromFile = folder + "/from-file.mid";
    {
        MemoryByteSink sink;
        const ConvertResult memoryResult = ConvertSong(status, {}, source, bytes.size(), sink);
        EXPECT_TRUE(memoryResult && memoryResult->damage.empty()) << songPath;
        WriteFile(fromMemory, sink.Bytes());
    }
    const ConversionResult fileResult = ConvertSongFile(NativePlatform(), status, {}, songPath, {fromFile});
    // A conversion that finishes but reports damage fails too; the message gives the damage or the
    // error, whichever applies.
    EXPECT_TRUE(fileResult && fileResult->damage.empty())
        << songPath << ": "
        << (fileResult ? DescribeDamage(fileResult->damage, fileResult->damagedFile) : Describe(fileResult.error()));
    const std::vector<std::uint8_t> midi = ReadFile(fromMemory);
    // A MIDI header chunk alone takes 4 + 4 + 6 = 14 bytes, so two equal but trackless or empty
    // files do not pass.
    EXPECT_GT(midi.size(), 14u) << songPath;
    EXPECT_EQ(midi, ReadFile(fromFile)) << songPath;
}

} // namespace tembrix
