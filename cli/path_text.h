#pragma once

#include <string>
#include <string_view>

namespace tembrix {

// A path, or a message of ours that holds paths, as UTF-8: unchanged when it
// already is valid UTF-8, so that a script can open what it reads; otherwise
// each byte taken as the code point of the same number, as disk text is.
std::string PathAsUtf8(std::string_view path);

} // namespace tembrix
