/*
 * Holds what the JSON reports share: the schema field, null for absent messages, and the indented
 * output.
 */
#include "cli/json_document.h"

#include "cli/path_text.h"

namespace tembrix {

nlohmann::ordered_json JsonDocument() {
    return {{"schema", kJsonSchema}};
}

nlohmann::ordered_json MessageOrNull(std::string_view message) {
    return message.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(PathAsUtf8(message));
}

void WriteJson(std::ostream& out, const nlohmann::ordered_json& document) {
    // With ensure_ascii false, text goes out as UTF-8; dump throws on a string that is not valid
    // UTF-8.
    out << document.dump(2, ' ', false) << '\n';
}

} // namespace tembrix
