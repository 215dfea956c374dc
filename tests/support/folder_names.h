#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace tembrix {

// The names of what a folder holds, to show what a test left there and
// that nothing else was.
std::set<std::string> Names(const std::filesystem::path& folder);

} // namespace tembrix
