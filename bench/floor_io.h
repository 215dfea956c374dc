#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tembrix {

// The least a conversion has to do with the same files: one read of all of
// the input, one write of all of the output. Each throws on any failure, so a
// floor never measures less work than it claims.
void ReadInOneCall(const std::string& path, std::vector<std::uint8_t>& buffer);
void WriteInOneCall(const std::string& path, std::span<const std::uint8_t> bytes);
// The same through a new file beside `path`, renamed over it: the least that
// replacing a file costs when what was there must stay until the new one is whole.
void ReplaceInOneCall(const std::string& path, std::span<const std::uint8_t> bytes);

// The same, made to survive a power cut as one file is: its bytes flushed
// before the rename, and its folder after.
void ReplaceDurablyInOneCall(const std::string& path, std::span<const std::uint8_t> bytes);

// Files of one folder made to survive a power cut the cheapest careful way:
// each written under a temporary name, all flushed in one wait, then each
// renamed into place, then the folder flushed.
struct FileToWrite {
    std::string path;
    std::span<const std::uint8_t> bytes;
};
void WriteDurablyTogether(const std::string& folder, const std::vector<FileToWrite>& files);

// Set-up helpers, not timed.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
std::uint64_t FileSize(const std::string& path);

} // namespace tembrix
