#pragma once

#include <string>
#include <string_view>

namespace tembrix {

// Bytes from a disk (song names and the like) as UTF-8, each byte taken as
// the code point of the same number, U+0000 to U+00FF. The sequencer's
// character set is not UTF-8, so bytes that happen to form UTF-8 are taken
// one by one too.
std::string DiskTextAsUtf8(std::string_view bytes);

} // namespace tembrix
