#include "cli/rounded_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tembrix {

std::string RoundedNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string number = buffer;
    if (number.find('.') != std::string::npos) {
        while (number.back() == '0') number.pop_back();
        if (number.back() == '.') number.pop_back();
    }
    return number == "-0" ? "0" : number;
}

// Read back from the text rather than rounded by arithmetic, which can land
// the other side of a half; the JSON writer's shortest form of the double
// read back is that text again.
nlohmann::ordered_json RoundedJsonNumber(double value, int decimals) {
    const std::string text = RoundedNumber(value, decimals);
    if (text == "null") return nullptr;
    const char* end = text.data() + text.size();
    if (std::int64_t whole = 0; std::from_chars(text.data(), end, whole).ptr == end) return whole;
    double rounded = 0;
    std::from_chars(text.data(), end, rounded);
    return rounded;
}

} // namespace tembrix
