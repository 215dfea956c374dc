#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tembrix {

// `text` as a JSON string, quotes included. Bytes above 0x7F are taken one
// by one as the code points U+0080 to U+00FF: names from a disk are not
// UTF-8, and the result must be valid JSON whatever they hold.
std::string JsonString(std::string_view text);

// The JSON string, or null when there is no text.
std::string JsonStringOrNull(const std::optional<std::string>& text);

// A number rounded to `decimals` places, without trailing zeros: as JSON
// and as text alike (null when it is not finite).
std::string RoundedNumber(double value, int decimals);

} // namespace tembrix
