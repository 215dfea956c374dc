#pragma once

#include <nlohmann/json.hpp>

#include <ostream>
#include <string_view>

namespace tembrix {

// Rises only when a field changes meaning or goes away; new fields leave it.
inline constexpr int kJsonSchema = 1;

// A document with its fields in the order they are added, "schema" first.
nlohmann::ordered_json JsonDocument();

// A message of ours (damage, a warning) for a document, or null when there
// is none. Messages hold paths, so they are taken as PathAsUtf8 takes paths.
nlohmann::ordered_json MessageOrNull(std::string_view message);

// The document as UTF-8, indented, with a final newline. Every string in it
// must already be valid UTF-8 (see DiskTextAsUtf8 and PathAsUtf8).
void WriteJson(std::ostream& out, const nlohmann::ordered_json& document);

} // namespace tembrix
