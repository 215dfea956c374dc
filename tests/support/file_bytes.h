#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tembrix {

// The whole of a file; empty when it is no file or cannot be read.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// Replaces the file with `bytes`; records a test failure when it cannot.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

} // namespace tembrix
