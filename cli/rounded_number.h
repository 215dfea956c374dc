#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tembrix {

// A number rounded to `decimals` places, without trailing zeros (null when
// it is not finite).
std::string RoundedNumber(double value, int decimals);

// The same number for a JSON document, written just as RoundedNumber writes
// it, up to the 15 significant digits a double keeps: a whole number as an
// integer ("90", not "90.0").
nlohmann::ordered_json RoundedJsonNumber(double value, int decimals);

} // namespace tembrix
