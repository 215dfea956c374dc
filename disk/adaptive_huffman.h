#pragma once

#include <array>
#include <cstdint>

namespace tembrix {

// The adaptive Huffman model of Teledisk's advanced compression (LZSS over a
// 4 KiB window, after Okumura's LZHUF): 256 literals and 58 match lengths,
// their codes reshaped after every symbol. The decoder and our test encoder
// share it, so only the bit order lives in each.
class AdaptiveHuffman {
public:
    static constexpr unsigned kWindow = 4096;
    static constexpr unsigned kLongestMatch = 60;
    static constexpr unsigned kShortestMatch = 3;
    static constexpr unsigned kSymbols = 256 + kLongestMatch - kShortestMatch + 1; // 314
    static constexpr unsigned kNodes = 2 * kSymbols - 1;
    static constexpr unsigned kRoot = kNodes - 1;

    AdaptiveHuffman();

    // Walking down: the node under `node` for the next bit. A node below kNodes
    // is inner; from kNodes on, kNodes + symbol is the symbol's leaf.
    unsigned Root() const { return son_[kRoot]; }
    unsigned Child(unsigned node, unsigned bit) const { return son_[node + bit]; }

    // Walking up, for the encoder: the parent of a node or leaf.
    unsigned Parent(unsigned node) const { return parent_[node]; }

    // Counts `symbol` once more, reshaping the tree.
    void Update(unsigned symbol);

private:
    void Rebuild();

    static constexpr std::uint16_t kMaxFrequency = 0x8000;
    std::array<std::uint16_t, kNodes + 1> frequency_{};
    std::array<std::uint16_t, kNodes + kSymbols> parent_{};
    std::array<std::uint16_t, kNodes> son_{};
};

// The upper six bits of a match's distance are coded with 3 to 8 bits: the
// short codes for the near distances, which come up most.
struct DistanceCode {
    std::uint8_t high;   // the upper six bits of the distance
    std::uint8_t length; // bits of the code, 3 to 8
};

// What the 8 bits read from the front of a distance code stand for.
DistanceCode DistanceCodeOf(std::uint8_t firstEightBits);

} // namespace tembrix
