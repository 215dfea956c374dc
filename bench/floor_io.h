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

// Set-up helpers, not timed.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
std::uint64_t FileSize(const std::string& path);

} // namespace tembrix
