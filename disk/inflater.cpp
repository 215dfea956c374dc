#include "disk/inflater.h"

#include <array>

#include <fmt/format.h>

#include "disk/sector_image.h"

namespace tembrix {

namespace {

constexpr int kMaxBits = 15;

// Bits from the front of the stream, least significant first; a byte is
// taken only when a bit of it is needed, so the bytes taken are the bytes used.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> in) : in_(in) {}

    // -1 when the stream ends first.
    int Bits(int count) {
        while (held_ < count) {
            if (at_ == in_.size()) return -1;
            buffer_ |= std::uint32_t{in_[at_++]} << held_;
            held_ += 8;
        }
        const int value = static_cast<int>(buffer_ & ((1u << count) - 1));
        buffer_ >>= count;
        held_ -= count;
        return value;
    }
    void DropToByte() {
        buffer_ = 0;
        held_ = 0;
    }
    std::size_t Taken() const { return at_; }

private:
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
    std::uint32_t buffer_ = 0;
    int held_ = 0;
};

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct Code {
    std::array<std::uint16_t, kMaxBits + 1> count{};
    std::array<std::uint16_t, 320> symbol{};
};

// Whether a code may leave some of its bit patterns unused: zlib allows it
// only of a literal or distance code of one 1-bit code, or of none at all.
enum class Incomplete { Refused, AllowedForOneCode };

// False when the lengths give more codes than their bits can hold, or fewer
// than they should.
bool Build(Code& code, std::span<const std::uint8_t> lengths, Incomplete incomplete) {
    code.count.fill(0);
    for (const std::uint8_t length : lengths) ++code.count[length];
    int left = 1, longest = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        left = left * 2 - code.count[bits];
        if (left < 0) return false;
        if (code.count[bits] != 0) longest = bits;
    }
    std::array<std::uint16_t, kMaxBits + 1> offsets{};
    for (int bits = 1; bits < kMaxBits; ++bits) offsets[bits + 1] = offsets[bits] + code.count[bits];
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] != 0) code.symbol[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
    return left == 0 || longest == 0 || (incomplete == Incomplete::AllowedForOneCode && longest == 1);
}

// The next symbol; -1 when the stream ends, -2 for a code the table lacks.
int Decode(BitReader& in, const Code& code) {
    int value = 0, first = 0, index = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        const int bit = in.Bits(1);
        if (bit < 0) return -1;
        value |= bit;
        const int count = code.count[bits];
        if (value - count < first) return code.symbol[index + (value - first)];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    return -2;
}

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

enum class Step { Done, EndsEarly, Damaged, TooLarge };

class Inflater {
public:
    Inflater(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out)
        : in_(packed), out_(out), start_(out.size()) {}

    Step Run() {
        for (int last = 0; last == 0;) {
            last = in_.Bits(1);
            const int type = in_.Bits(2);
            if (last < 0 || type < 0) return Step::EndsEarly;
            const Step step = type == 0 ? Stored() : type == 1 ? Fixed() : type == 2 ? Dynamic() : Step::Damaged;
            if (step != Step::Done) return step;
        }
        return Step::Done;
    }
    std::size_t Taken() const { return in_.Taken(); }

private:
    Step Stored() {
        in_.DropToByte();
        const int low = in_.Bits(16), inverse = in_.Bits(16);
        if (low < 0 || inverse < 0) return Step::EndsEarly;
        if ((low ^ 0xFFFF) != inverse) return Step::Damaged;
        for (int i = 0; i < low; ++i) {
            const int byte = in_.Bits(8);
            if (byte < 0) return Step::EndsEarly;
            if (!Put(static_cast<std::uint8_t>(byte))) return Step::TooLarge;
        }
        return Step::Done;
    }

    Step Fixed() {
        std::array<std::uint8_t, 318> lengths{};
        for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        for (int s = 288; s < 318; ++s) lengths[s] = 5;
        // The fixed distance code leaves two of its 32 patterns unused, by design.
        Build(literals_, std::span(lengths).first(288), Incomplete::AllowedForOneCode);
        Build(distances_, std::span(lengths).subspan(288, 30), Incomplete::AllowedForOneCode);
        return Codes();
    }

    Step Dynamic() {
        const int literalCount = in_.Bits(5), distanceCount = in_.Bits(5), lengthCount = in_.Bits(4);
        if (literalCount < 0 || distanceCount < 0 || lengthCount < 0) return Step::EndsEarly;
        if (literalCount + 257 > 286 || distanceCount + 1 > 30) return Step::Damaged;
        static constexpr std::array<std::uint8_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                11, 4,  12, 3, 13, 2, 14, 1, 15};
        std::array<std::uint8_t, 19> lengthLengths{};
        for (int i = 0; i < lengthCount + 4; ++i) {
            const int length = in_.Bits(3);
            if (length < 0) return Step::EndsEarly;
            lengthLengths[kOrder[i]] = static_cast<std::uint8_t>(length);
        }
        Code lengthCode;
        if (!Build(lengthCode, lengthLengths, Incomplete::Refused)) return Step::Damaged;

        const int total = literalCount + 257 + distanceCount + 1;
        std::array<std::uint8_t, 316> lengths{};
        for (int at = 0; at < total;) {
            const int symbol = Decode(in_, lengthCode);
            if (symbol == -1) return Step::EndsEarly;
            if (symbol < 0) return Step::Damaged;
            if (symbol < 16) {
                lengths[at++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            int times = 0;
            if (symbol == 16) {
                if (at == 0) return Step::Damaged;
                repeated = lengths[at - 1];
                times = 3 + in_.Bits(2);
            } else {
                times = symbol == 17 ? 3 + in_.Bits(3) : 11 + in_.Bits(7);
            }
            if (times < 3) return Step::EndsEarly;
            if (at + times > total) return Step::Damaged;
            while (times-- > 0) lengths[at++] = repeated;
        }
        if (lengths[256] == 0) return Step::Damaged; // no end of block
        const auto all = std::span(lengths).first(total);
        if (!Build(literals_, all.first(literalCount + 257), Incomplete::AllowedForOneCode) ||
            !Build(distances_, all.subspan(literalCount + 257), Incomplete::AllowedForOneCode))
            return Step::Damaged;
        return Codes();
    }

    Step Codes() {
        for (;;) {
            const int symbol = Decode(in_, literals_);
            if (symbol == -1) return Step::EndsEarly;
            if (symbol < 0) return Step::Damaged;
            if (symbol < 256) {
                if (!Put(static_cast<std::uint8_t>(symbol))) return Step::TooLarge;
                continue;
            }
            if (symbol == 256) return Step::Done;
            const std::size_t lengthIndex = static_cast<std::size_t>(symbol - 257);
            if (lengthIndex >= kLengthBase.size()) return Step::Damaged;
            const int lengthExtra = in_.Bits(kLengthExtra[lengthIndex]);
            const int distanceSymbol = Decode(in_, distances_);
            if (lengthExtra < 0 || distanceSymbol == -1) return Step::EndsEarly;
            if (distanceSymbol < 0 || distanceSymbol >= 30) return Step::Damaged;
            const int distanceExtra = in_.Bits(kDistanceExtra[static_cast<std::size_t>(distanceSymbol)]);
            if (distanceExtra < 0) return Step::EndsEarly;
            const std::size_t length = kLengthBase[lengthIndex] + static_cast<std::size_t>(lengthExtra);
            const std::size_t distance =
                kDistanceBase[static_cast<std::size_t>(distanceSymbol)] + static_cast<std::size_t>(distanceExtra);
            // Only what this stream made is there to copy from.
            if (distance > out_.size() - start_) return Step::Damaged;
            for (std::size_t i = 0; i < length; ++i)
                if (!Put(out_[out_.size() - distance])) return Step::TooLarge;
        }
    }

    bool Put(std::uint8_t byte) {
        if (out_.size() >= kMaxInflatedBytes) return false;
        out_.push_back(byte);
        return true;
    }

    BitReader in_;
    std::vector<std::uint8_t>& out_;
    std::size_t start_;
    Code literals_, distances_;
};

} // namespace

Expected<Deflated> InflateRawWithoutZlib(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out,
                                         const std::string& container) {
    Inflater inflater(packed, out);
    switch (inflater.Run()) {
    case Step::Done: return Deflated{inflater.Taken()};
    case Step::TooLarge: return UnsoundImage(TooLargeWhenInflated());
    case Step::EndsEarly: return UnsoundImage(fmt::format("its {} data cannot be inflated: it ends early", container));
    case Step::Damaged: break;
    }
    return UnsoundImage(fmt::format("its {} data cannot be inflated: its deflate data is damaged", container));
}

} // namespace tembrix
