/*
 * Collects the names directly inside a folder, without descending; a missing folder throws.
 */
#include "tests/support/folder_names.h"

namespace tembrix {

std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace tembrix
