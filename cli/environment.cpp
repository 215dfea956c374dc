/*
 * Wraps getenv in a lookup that copies the value found, so a variable set to nothing gives an
 * empty string, not nullopt.
 */
#include "cli/environment.h"

#include <cstdlib>

namespace tembrix {

Environment ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return value;
    };
}

} // namespace tembrix
