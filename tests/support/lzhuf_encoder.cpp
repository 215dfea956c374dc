/*
 * Compresses bytes into an LZHUF stream, where symbols below 256 are literals and higher ones are
 * match lengths followed by a distance. PackLzhuf picks literal or match, and PutSymbol and
 * PutDistance send the choice as bits through one BitWriter. The model changes with each symbol,
 * so the codes depend on all symbols sent before.
 */
#include "tests/support/lzhuf_encoder.h"

#include <algorithm>
#include <unordered_map>

#include "disk/adaptive_huffman.h"

namespace tembrix {

namespace {

class BitWriter {
public:
    // Sends the low `count` bits, highest first, and fills bytes from the top: 5 in three bits
    // gives 0xA0 in a new byte.
    void Put(unsigned value, unsigned count) {
        for (unsigned i = count; i-- > 0;) {
            // used_ is 0 at the start and after each full byte. The new byte is zero, so the
            // unused bits of the last one stay 0.
            if (used_ == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() = static_cast<std::uint8_t>(bytes.back() | (0x80 >> used_));
            used_ = (used_ + 1) % 8;
        }
    }
    std::vector<std::uint8_t> bytes;

private:
    unsigned used_ = 0;
};

void PutSymbol(BitWriter& out, AdaptiveHuffman& model, unsigned symbol) {
    // Up from the leaf, each node's side is its place's lowest bit; sent from the root down.
    std::vector<unsigned> path;
    for (unsigned node = model.Parent(symbol + AdaptiveHuffman::kNodes); node != AdaptiveHuffman::kRoot;
         node = model.Parent(node))
        path.push_back(node & 1);
    for (auto bit = path.rbegin(); bit != path.rend(); ++bit) out.Put(*bit, 1);
    // Only after the bits are out: a decoder learns the symbol from the tree as it was before this
    // update.
    model.Update(symbol);
}

void PutDistance(BitWriter& out, unsigned distance) {
    // The upper part gets a prefix code and the low six bits go out as they are: 200 splits into 3
    // and 8.
    const unsigned high = distance >> 6;
    // Searches the decoding table backwards: the first byte that decodes to `high` starts with its
    // code, in its top `length` bits.
    for (unsigned byte = 0; byte < 256; ++byte) {
        const DistanceCode code = DistanceCodeOf(static_cast<std::uint8_t>(byte));
        if (code.high == high) {
            out.Put(byte >> (8 - code.length), code.length);
            break;
        }
    }
    out.Put(distance & 0x3F, 6);
}

} // namespace

std::vector<std::uint8_t> PackLzhuf(const std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t kFarthest = AdaptiveHuffman::kWindow - AdaptiveHuffman::kLongestMatch;
    AdaptiveHuffman model;
    BitWriter out;
    std::unordered_map<std::uint32_t, std::size_t> lastSeen;
    // Reads three bytes from `i`, so both callers first check that a shortest match still fits.
    const auto keyAt = [&](std::size_t i) {
        return static_cast<std::uint32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16);
    };
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 0;
        std::size_t from = 0;
        if (i + AdaptiveHuffman::kShortestMatch <= bytes.size()) {
            const auto seen = lastSeen.find(keyAt(i));
            if (seen != lastSeen.end() && i - seen->second <= kFarthest) {
                from = seen->second;
                // A match may run on into the bytes it produces itself: in "aaaaa" the second byte
                // starts a match of four from distance 1.
                const std::size_t most = std::min<std::size_t>(AdaptiveHuffman::kLongestMatch, bytes.size() - i);
                while (length < most && bytes[from + length] == bytes[i + length]) ++length;
            }
        }
        const std::size_t step = length >= AdaptiveHuffman::kShortestMatch ? length : 1;
        if (step == 1)
            PutSymbol(out, model, bytes[i]);
        else {
            PutSymbol(out, model, 256 + static_cast<unsigned>(length - AdaptiveHuffman::kShortestMatch));
            // Sent less one, so that the byte just before `i` is distance 0.
            PutDistance(out, static_cast<unsigned>(i - from - 1));
        }
        // Places inside a match are recorded too, so that later matches can start there.
        for (std::size_t k = i; k < i + step; ++k)
            if (k + AdaptiveHuffman::kShortestMatch <= bytes.size()) lastSeen[keyAt(k)] = k;
        i += step;
    }
    return out.bytes;
}

} // namespace tembrix
