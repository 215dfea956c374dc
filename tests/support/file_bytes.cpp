/*
 * Moves whole files between disk and byte vectors in binary mode, so that no line ending is
 * translated.
 */
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tembrix {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    // Reading a folder through a stream throws rather than failing.
    std::error_code ec;
    // The overload with an error code returns false for a missing path instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in the check below.
    out.close();
    EXPECT_TRUE(out.good()) << "cannot write " << path.string();
}

} // namespace tembrix
