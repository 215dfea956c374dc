#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tembrix {

// Paths are UTF-8 text everywhere here. std::filesystem is told so in
// words it cannot mistake: Windows' standard library reads a plain narrow
// string in a code page of its own and gives back other bytes.
inline std::filesystem::path PathOf(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string TextOf(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace tembrix
