/*
 * Writes strings and numbers as JSON text by hand, in pure ASCII.
 */
#include "cli/json_text.h"

#include <cmath>
#include <cstdio>

namespace tembrix {

std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : text) {
        // Unsigned, because a negative char would make the shift below index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': json += "\\\""; continue;
        case '\\': json += "\\\\"; continue;
        case '\n': json += "\\n"; continue;
        case '\t': json += "\\t"; continue;
        default: break;
        }
        if (byte >= 0x20 && byte < 0x7F) {
            json += c;
        } else {
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 0x0F];
        }
    }
    return json + "\"";
}

std::string JsonStringOrNull(const std::optional<std::string>& text) {
    return text ? JsonString(*text) : "null";
}

std::string RoundedNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string number = buffer;
    // Without a point the zeros count: 100 with no decimals must not shrink to 1. With two
    // decimals, 120.50 becomes 120.5 and 120.00 becomes 120.
    if (number.find('.') != std::string::npos) {
        while (number.back() == '0') number.pop_back();
        if (number.back() == '.') number.pop_back();
    }
    // -0.001 to two places is "-0.00", cut to "-0" above.
    return number == "-0" ? "0" : number;
}

} // namespace tembrix
