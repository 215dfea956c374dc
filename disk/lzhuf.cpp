/*
 * Expands LZSS data coded with adaptive Huffman codes. ExpandLzhuf takes symbols from
 * DecodeSymbol: one below 256 is an output byte, and a higher one is a match length, followed by a
 * distance from DecodeDistance into a ring of recent output. The model changes after each symbol,
 * so symbols must be decoded strictly in stream order.
 */
#include "disk/lzhuf.h"

#include <array>

#include "disk/adaptive_huffman.h"

namespace tembrix {

namespace {

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<unsigned> Bit() {
        if (at_ >= bytes_.size() * 8) return std::nullopt;
        const unsigned bit = (bytes_[at_ / 8] >> (7 - at_ % 8)) & 1;
        ++at_;
        return bit;
    }

    std::optional<unsigned> Bits(unsigned count) {
        unsigned value = 0;
        for (unsigned i = 0; i < count; ++i) {
            const auto bit = Bit();
            if (!bit) return std::nullopt;
            value = value << 1 | *bit;
        }
        return value;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::optional<unsigned> DecodeSymbol(BitReader& bits, AdaptiveHuffman& model) {
    unsigned node = model.Root();
    // Numbers from kNodes up are leaves, each standing for its symbol plus kNodes.
    while (node < AdaptiveHuffman::kNodes) {
        const auto bit = bits.Bit();
        if (!bit) return std::nullopt;
        node = model.Child(node, *bit);
    }
    const unsigned symbol = node - AdaptiveHuffman::kNodes;
    model.Update(symbol);
    return symbol;
}

std::optional<unsigned> DecodeDistance(BitReader& bits) {
    const auto first = bits.Bits(8);
    if (!first) return std::nullopt;
    const DistanceCode code = DistanceCodeOf(static_cast<std::uint8_t>(*first));
    // The code took `length` of those 8 bits; the rest and 8 - length more
    // hold the lower six bits.
    const auto more = bits.Bits(code.length - 2u);
    if (!more) return std::nullopt;
    // With a length of 3, a first byte of 0x16 and one more bit of 1, the shift gives 0x2C and the
    // result is 0x2D; the mask drops the code's own bits.
    const unsigned low = ((*first << (code.length - 2u)) | *more) & 0x3F;
    return unsigned{code.high} << 6 | low;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ExpandLzhuf(std::span<const std::uint8_t> packed, std::size_t limit) {
    constexpr unsigned kMask = AdaptiveHuffman::kWindow - 1;
    std::array<std::uint8_t, AdaptiveHuffman::kWindow> window;
    // A match may reach back before the first output byte, where it reads these spaces.
    window.fill(' ');
    unsigned r = AdaptiveHuffman::kWindow - AdaptiveHuffman::kLongestMatch;
    AdaptiveHuffman model;
    BitReader bits(packed);
    std::vector<std::uint8_t> out;
    const auto put = [&](std::uint8_t byte) {
        out.push_back(byte);
        window[r] = byte;
        r = (r + 1) & kMask;
    };
    for (;;) {
        const auto symbol = DecodeSymbol(bits, model);
        if (!symbol) return out;
        if (*symbol < 256) {
            if (out.size() >= limit) return std::nullopt;
            put(static_cast<std::uint8_t>(*symbol));
            continue;
        }
        const auto distance = DecodeDistance(bits);
        if (!distance) return out;
        const unsigned length = *symbol - 256 + AdaptiveHuffman::kShortestMatch;
        // The output never exceeds `limit`, so the subtraction cannot wrap.
        if (limit - out.size() < length) return std::nullopt;
        const unsigned from = (r - *distance - 1) & kMask;
        // Copies byte by byte because a match may overlap its own output: distance 0 with length 4
        // repeats the last byte four times.
        for (unsigned k = 0; k < length; ++k) put(window[(from + k) & kMask]);
    }
}

} // namespace tembrix
