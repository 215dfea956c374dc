/*
 * Folds and compares text by changing only the letters A to Z and a to z; other bytes, those of
 * UTF-8 sequences included, stay as they are. The string versions apply the character versions
 * byte by byte.
 */
#pragma once

#include <string>
#include <string_view>

namespace tembrix {

// Disk file names are plain ASCII: case folding must not depend on the locale.
inline char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

inline std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Folding never changes a length, so different sizes cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

} // namespace tembrix
