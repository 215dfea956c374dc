#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tembrix {

// "1 sector", "3 sectors".
inline std::string Plural(std::uint64_t count, std::string_view thing) {
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

// The parts one after another, `separator` between them.
inline std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

} // namespace tembrix
