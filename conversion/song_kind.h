#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/expected.h"

namespace tembrix {

// How much of a file the judgement reads: a boot sector or a partition table.
inline constexpr std::size_t kSongKindBytes = 512;

// What NotASongFile's detail says of the files that Describe words apart.
inline constexpr std::string_view kMidiFileKind = "a Standard MIDI File";
inline constexpr std::string_view kDirectoryFileKind = "the disk's directory file";
inline constexpr std::string_view kDiskImageKind = "a disk image";
inline constexpr std::string_view kTextFileKind = "a text file";
inline constexpr std::string_view kNoSongHeaderKind = "a file whose header no song could have";

// Refuses a file offered as a song that is plainly something else: another
// kind of file by its signature, the disk's directory file (by `fileName`,
// in any case, or as `isDirectoryFile` says), a disk image, text, or bytes
// whose header holds what no song's does. `firstBytes`
// are its first kSongKindBytes bytes, or all of a shorter file. Anything
// else, however odd, is left to the converter. The Error's path is for the
// caller to add.
Expected<void> CheckSongKind(std::span<const std::uint8_t> firstBytes, std::string_view fileName, bool isDirectoryFile);

} // namespace tembrix
