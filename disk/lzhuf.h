#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tembrix {

// Undoes Teledisk's advanced compression: LZSS over a 4 KiB window with
// adaptive Huffman codes, bits taken from the most significant first. The
// stream carries no length, so it ends where the bits do; a symbol cut short
// there is dropped. Nothing when the output would pass `limit` bytes.
std::optional<std::vector<std::uint8_t>> ExpandLzhuf(std::span<const std::uint8_t> packed, std::size_t limit);

} // namespace tembrix
