#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tembrix {

// `bytes` as a gzip stream.
std::vector<std::uint8_t> Gzipped(const std::vector<std::uint8_t>& bytes);

struct ZipEntry {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// A zip archive of `entries`, deflated.
std::vector<std::uint8_t> Zipped(const std::vector<ZipEntry>& entries);

} // namespace tembrix
