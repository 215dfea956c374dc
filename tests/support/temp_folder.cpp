/*
 * Makes a uniquely named folder under googletest's temporary directory and joins file names to its
 * path; destruction removes it with its contents.
 */
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "tests/support/file_bytes.h"

namespace tembrix {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "tembrix-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a folder from " << pattern;
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::PathOf(const std::string& name) const {
    return (std::filesystem::path(path_) / name).string();
}

std::string TempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = PathOf(name);
    WriteFile(path, bytes);
    return path;
}

} // namespace tembrix
