#pragma once

#include <string>
#include <string_view>

namespace tembrix {

// Text from a disk, safe to print on a terminal: printable ASCII stays, any
// other byte (control bytes could drive the terminal; the disk's character
// set is not UTF-8) becomes "\xNN", and a backslash becomes "\\".
std::string PrintableText(std::string_view text);

} // namespace tembrix
