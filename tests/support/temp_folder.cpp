/*
 * Makes a uniquely named folder under the test framework's temporary directory and removes it with
 * its contents on destruction. Failure to create it is recorded as a test failure rather than
 * thrown.
 */
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "tests/support/file_bytes.h"

namespace tembrix {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "tembrix-test-XXXXXX").string();
#ifdef _WIN32
    // No mkdtemp there: a random name, made only if nothing has it.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = pattern;
        // The six X's give way to a number from 100000 to 999999, so the name keeps its length.
        name.replace(name.size() - 6, 6, std::to_string(random() % 900000 + 100000));
        if (std::filesystem::create_directory(name)) {
            path_ = name;
            return;
        }
    }
    ADD_FAILURE() << "cannot create a folder from " << pattern;
#else
    // mkdtemp writes the chosen name over the X's in `pattern` itself, which is why `pattern`
    // becomes the path afterwards.
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a folder from " << pattern;
    path_ = pattern;
#endif
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Joined by '/' on every system, as the product joins its paths.
std::string TempFolder::PathOf(const std::string& name) const {
    return path_ + "/" + name;
}

std::string TempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = PathOf(name);
    WriteFile(path, bytes);
    return path;
}

} // namespace tembrix
