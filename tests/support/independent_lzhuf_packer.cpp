/*
 * Packs bytes into an LZHUF stream: matches in a sliding window, with literals and match lengths
 * coded by an adaptive Huffman tree and match positions by a fixed prefix code. The packer looks
 * up earlier places of the current byte, takes the longest match and hands its symbol to Huff,
 * which emits the code and then updates the tree. A reader must update its own tree in the same
 * order, so a change to the tree's tie-breaking makes the stream unreadable to it.
 */
#include "tests/support/independent_lzhuf_packer.h"

#include <algorithm>
#include <array>

namespace tembrix {

namespace {

constexpr int N = 4096; // window
constexpr int F = 60;   // longest match
constexpr int THRESHOLD = 2;
// 256 literals and the 58 match lengths from 3 to 60 make 314 symbols; the tree then has 627 nodes
// with its root at 626.
constexpr int N_CHAR = 256 - THRESHOLD + F;
constexpr int T = N_CHAR * 2 - 1;
constexpr int R = T - 1;
constexpr unsigned MAX_FREQ = 0x8000;

// Codes for the upper six bits of a position, as published.
constexpr std::array<std::uint8_t, 64> p_len = {
    3, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};
// Codes stand at the top of the byte, and p_len tells how many of the upper bits count.
constexpr std::array<std::uint8_t, 64> p_code = {
    0x00, 0x20, 0x30, 0x40, 0x50, 0x58, 0x60, 0x68, 0x70, 0x78, 0x80, 0x88, 0x90, 0x94, 0x98, 0x9C,
    0xA0, 0xA4, 0xA8, 0xAC, 0xB0, 0xB4, 0xB8, 0xBC, 0xC0, 0xC2, 0xC4, 0xC6, 0xC8, 0xCA, 0xCC, 0xCE,
    0xD0, 0xD2, 0xD4, 0xD6, 0xD8, 0xDA, 0xDC, 0xDE, 0xE0, 0xE2, 0xE4, 0xE6, 0xE8, 0xEA, 0xEC, 0xEE,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

// Nodes lie in rising order of count, and siblings lie side by side from an even index. A `son` of
// T or more is a leaf for symbol son - T, and prnt[c + T] finds the leaf of symbol c.
class Huff {
public:
    Huff() {
        for (int i = 0; i < N_CHAR; i++) {
            freq[i] = 1;
            son[i] = i + T;
            prnt[i + T] = i;
        }
        for (int i = 0, j = N_CHAR; j <= R; i += 2, j++) {
            freq[j] = freq[i] + freq[i + 1];
            son[j] = i;
            prnt[i] = prnt[i + 1] = j;
        }
        // A sentinel above any count the tree reaches, which stops the search in update at the end
        // of the array.
        freq[T] = 0xFFFF;
        prnt[R] = 0;
    }

    // The code of `c` from the root down, then the tree updated for it.
    void Encode(int c, std::vector<bool>& bits) {
        EncodeChar(c, bits);
        update(c);
    }

private:
    void EncodeChar(int c, std::vector<bool>& bits) {
        std::vector<bool> reversed;
        int k = prnt[c + T];
        do {
            // An odd node is the second of its pair and gives a 1. The walk goes from leaf to
            // root, so the bits are turned round afterwards.
            reversed.push_back(k & 1);
        } while ((k = prnt[k]) != R);
        bits.insert(bits.end(), reversed.rbegin(), reversed.rend());
    }

    void reconst() {
        int j = 0;
        for (int i = 0; i < T; i++) {
            if (son[i] >= T) {
                // Halves the leaves' counts rounding up, so 5 becomes 3 and 1 stays 1, never zero.
                freq[j] = (freq[i] + 1) / 2;
                son[j] = son[i];
                j++;
            }
        }
        for (int i = 0, j2 = N_CHAR; j2 < T; i += 2, j2++) {
            const unsigned f = freq[j2] = freq[i] + freq[i + 1];
            int k = j2 - 1;
            while (f < freq[k]) k--;
            k++;
            std::copy_backward(freq.begin() + k, freq.begin() + j2, freq.begin() + j2 + 1);
            freq[k] = f;
            std::copy_backward(son.begin() + k, son.begin() + j2, son.begin() + j2 + 1);
            son[k] = i;
        }
        for (int i = 0; i < T; i++) {
            const int k = son[i];
            if (k >= T)
                prnt[k] = i;
            else
                prnt[k] = prnt[k + 1] = i;
        }
    }

    void update(int c) {
        if (freq[R] == MAX_FREQ) reconst();
        c = prnt[c + T];
        do {
            const unsigned k = ++freq[c];
            int l = c + 1;
            if (k > freq[l]) {
                // Finds the last node the new count has overtaken. With counts 1 1 1 2 and the
                // first raised to 2, it swaps with the third, giving 1 1 2 2.
                while (k > freq[++l]) {}
                l--;
                freq[c] = freq[l];
                freq[l] = k;
                int i = son[c];
                prnt[i] = l;
                if (i < T) prnt[i + 1] = l;
                const int j = son[l];
                son[l] = i;
                prnt[j] = c;
                if (j < T) prnt[j + 1] = c;
                son[c] = j;
                c = l;
            }
        } while ((c = prnt[c]) != 0);
    }

    std::array<unsigned, T + 1> freq{};
    std::array<int, T + N_CHAR> prnt{};
    std::array<int, T> son{};
};

} // namespace

std::vector<std::uint8_t> PackLzhufIndependently(const std::vector<std::uint8_t>& bytes) {
    // The stream as the reader sees it: N - F spaces already in the window
    // within reach, then the input.
    constexpr int kBefore = N - F;
    std::vector<std::uint8_t> s(kBefore, ' ');
    s.insert(s.end(), bytes.begin(), bytes.end());
    const int end = static_cast<int>(s.size());

    // Where each byte value was seen, so that a search tries only those.
    std::array<std::vector<int>, 256> seen;
    for (int i = 0; i < kBefore; ++i) seen[' '].push_back(i);
    Huff huff;
    std::vector<bool> bits;
    for (int at = kBefore; at < end;) {
        int best = 0;
        int bestFrom = 0;
        // The nearest of the longest; a match may run into the bytes it makes.
        const auto& places = seen[s[at]];
        // Places were added in rising order, so the first one out of reach ends the search. The
        // distance is at most 4036, which keeps `position` below 4096.
        for (auto from = places.rbegin(); from != places.rend() && *from >= at - kBefore && best < F; ++from) {
            int length = 0;
            while (length < F && at + length < end && s[*from + length] == s[at + length]) ++length;
            if (length > best) {
                best = length;
                bestFrom = *from;
            }
        }
        // Matches of one or two bytes are sent as literals, so a step of 1 always means a literal.
        const int step = best > THRESHOLD ? best : 1;
        if (step == 1) {
            huff.Encode(s[at], bits);
        } else {
            // Lengths 3 to 60 become symbols 256 to 313, just above the literals. For "aaaaa", one
            // literal is followed by a match of length 4, symbol 257, at position 0.
            huff.Encode(255 - THRESHOLD + best, bits);
            const int position = at - bestFrom - 1;
            const int high = position >> 6;
            // Position 100 has the upper part 1, coded 0010, and then the lower six bits 100100.
            for (int b = 7; b >= 8 - p_len[high]; --b) bits.push_back((p_code[high] >> b) & 1);
            for (int b = 5; b >= 0; --b) bits.push_back((position >> b) & 1);
        }
        // Bytes inside a match are recorded as well, so that later matches can start there.
        for (int k = at; k < at + step; ++k) seen[s[k]].push_back(k);
        at += step;
    }
    // The last byte is filled up with zero bits and no length is stored, so a reader must learn
    // the unpacked size elsewhere. Empty input gives empty output.
    std::vector<std::uint8_t> out((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) out[i / 8] = static_cast<std::uint8_t>(out[i / 8] | 0x80 >> (i % 8));
    return out;
}

} // namespace tembrix
