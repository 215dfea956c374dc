#pragma once

#include <cstdint>
#include <vector>

namespace tembrix {

// Packs `bytes` as Teledisk's advanced compression, written from Okumura's
// published LZHUF (its tree, its rebuild, its position codes) with nothing
// of the reader's: a fault in the reader's model shows against it. It finds
// the longest match, into the window's initial spaces too.
std::vector<std::uint8_t> PackLzhufIndependently(const std::vector<std::uint8_t>& bytes);

} // namespace tembrix
