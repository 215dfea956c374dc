#pragma once

#include <string>

#include "conversion/describe.h"
#include "engine/expected.h"

namespace tembrix {

// What a failed call says to people; empty when it succeeded.
template <typename T>
std::string ErrorText(const Expected<T>& result) {
    return result ? std::string() : Describe(result.error());
}

} // namespace tembrix
