#pragma once

#include <cstdint>
#include <vector>

namespace tembrix {

// Packs `bytes` the way Teledisk's advanced compression does, greedily
// matching the last place a three-byte run was seen: the decoder's inverse,
// built on the shared model so that only the bit order can differ.
std::vector<std::uint8_t> PackLzhuf(const std::vector<std::uint8_t>& bytes);

} // namespace tembrix
