/*
 * Makes a uniquely named folder for benchmark files, empties it on request and removes it with its
 * owner.
 */
#include "bench/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace tembrix {

BenchFolder::BenchFolder(const std::string& label) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tembrix-bench-" + label + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder from " + pattern);
    path_ = pattern;
}

void EmptyFolder(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

} // namespace tembrix
