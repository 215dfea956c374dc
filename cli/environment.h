#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tembrix {

// Looks up a variable of the environment: nothing when it is not set. The
// tool reads the environment only through one, so tests hand it their own.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment.
Environment ProcessEnvironment();

} // namespace tembrix
