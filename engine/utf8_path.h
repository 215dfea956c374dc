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

// `name` in `folder`, joined by '/' on every system (Windows takes it too),
// so that a path reads the same in every build's messages and reports.
inline std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
#ifdef _WIN32
    if (last == '\\') return folder + name;
#endif
    return last == '/' ? folder + name : folder + "/" + name;
}

} // namespace tembrix
