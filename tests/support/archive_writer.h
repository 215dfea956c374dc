#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tembrix {

// `bytes` as a gzip stream.
std::vector<std::uint8_t> Gzipped(const std::vector<std::uint8_t>& bytes);

struct ZipEntry {
    std::string path; // a folder's ends in '/'
    std::vector<std::uint8_t> bytes;
    bool stored = false; // kept as it is rather than deflated
};

// A zip archive of `entries`, made as Info-ZIP makes one on Unix.
std::vector<std::uint8_t> Zipped(const std::vector<ZipEntry>& entries);

} // namespace tembrix
