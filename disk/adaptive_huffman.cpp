/*
 * Keeps a binary code tree in flat arrays, sorted by rising count with siblings side by side, so
 * one index in son_ names a pair of children. The tree starts with every symbol counted once.
 * Update then adds one along the path from a symbol's leaf to the root, swapping nodes to keep the
 * order, and calls Rebuild when the root's count reaches its limit. Both ends of a stream must
 * make the same updates in the same order, or their codes diverge. The distance codes at the end
 * are fixed and share no state with the tree.
 */
#include "disk/adaptive_huffman.h"

#include <algorithm>

namespace tembrix {

AdaptiveHuffman::AdaptiveHuffman() {
    for (unsigned i = 0; i < kSymbols; ++i) {
        frequency_[i] = 1;
        son_[i] = static_cast<std::uint16_t>(i + kNodes);
        parent_[i + kNodes] = static_cast<std::uint16_t>(i);
    }
    for (unsigned i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
        frequency_[j] = static_cast<std::uint16_t>(frequency_[i] + frequency_[i + 1]);
        son_[j] = static_cast<std::uint16_t>(i);
        parent_[i] = parent_[i + 1] = static_cast<std::uint16_t>(j);
    }
    frequency_[kNodes] = 0xFFFF; // a sentinel that no count passes
    // Zero ends the climb in Update; slot 0 has the lowest count, so it is a leaf and never a
    // parent.
    parent_[kRoot] = 0;
}

// Halves every count and builds the tree afresh, so counts stay in 16 bits.
void AdaptiveHuffman::Rebuild() {
    unsigned j = 0;
    for (unsigned i = 0; i < kNodes; ++i)
        if (son_[i] >= kNodes) {
            // Rounding up keeps a count of 1 at 1, never 0.
            frequency_[j] = static_cast<std::uint16_t>((frequency_[i] + 1) / 2);
            son_[j] = son_[i];
            ++j;
        }
    for (unsigned i = 0, node = kSymbols; node < kNodes; i += 2, ++node) {
        const auto sum = static_cast<std::uint16_t>(frequency_[i] + frequency_[i + 1]);
        // The sum is at least its larger child's count, so the new node always lands after both
        // children.
        unsigned at = node;
        while (at > 0 && sum < frequency_[at - 1]) --at;
        std::copy_backward(frequency_.begin() + at, frequency_.begin() + node, frequency_.begin() + node + 1);
        frequency_[at] = sum;
        std::copy_backward(son_.begin() + at, son_.begin() + node, son_.begin() + node + 1);
        son_[at] = static_cast<std::uint16_t>(i);
    }
    for (unsigned i = 0; i < kNodes; ++i) {
        const unsigned k = son_[i];
        parent_[k] = static_cast<std::uint16_t>(i);
        if (k < kNodes) parent_[k + 1] = static_cast<std::uint16_t>(i);
    }
}

void AdaptiveHuffman::Update(unsigned symbol) {
    if (frequency_[kRoot] == kMaxFrequency) Rebuild();
    unsigned c = parent_[symbol + kNodes];
    do {
        const unsigned count = ++frequency_[c];
        // Keep the counts in order: swap with the last node counted less.
        unsigned l = c + 1;
        // With counts 3, 3, 3, 4 from c on, c rises to 4 and trades places with the third node,
        // the last 3.
        if (count > frequency_[l]) {
            while (count > frequency_[++l]) {}
            --l;
            frequency_[c] = frequency_[l];
            frequency_[l] = static_cast<std::uint16_t>(count);

            const unsigned i = son_[c];
            // Children move with their node, so their parent links must follow.
            parent_[i] = static_cast<std::uint16_t>(l);
            if (i < kNodes) parent_[i + 1] = static_cast<std::uint16_t>(l);
            const unsigned j = son_[l];
            son_[l] = static_cast<std::uint16_t>(i);
            parent_[j] = static_cast<std::uint16_t>(c);
            if (j < kNodes) parent_[j + 1] = static_cast<std::uint16_t>(c);
            son_[c] = static_cast<std::uint16_t>(j);
            c = l;
        }
        c = parent_[c];
    } while (c != 0);
}

DistanceCode DistanceCodeOf(std::uint8_t firstEightBits) {
    // How many of the 64 values get a code of each length, from 3 bits to 8.
    static constexpr unsigned kValuesOfLength[] = {1, 3, 8, 12, 24, 16};
    unsigned byte = 0;
    unsigned high = 0;
    for (unsigned length = 3; length <= 8; ++length) {
        // For 100, lengths 3 and 4 cover bytes 0 to 79; length 5 then takes 8 bytes per value,
        // giving high 6 for 96 to 103.
        const unsigned span = 1u << (8 - length); // the bytes each value's code covers
        for (unsigned v = 0; v < kValuesOfLength[length - 3]; ++v, ++high, byte += span)
            if (firstEightBits < byte + span)
                return {static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(length)};
    }
    return {63, 8}; // not reached: the codes cover all 256 bytes
}

} // namespace tembrix
