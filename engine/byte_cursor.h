#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace tembrix {

// The one reader of bytes in memory: from the front, or by offset. Every
// multi-byte read names its byte order. A read that does not lie wholly
// inside gives nothing and moves nowhere, never zeros or stale bytes.
class ByteCursor {
public:
    ByteCursor() = default;
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Size() const { return bytes_.size(); }
    std::size_t Offset() const { return offset_; }
    std::size_t Left() const { return bytes_.size() - offset_; }

    // From the front.
    std::optional<std::uint8_t> U8() { return Advance(U8At(offset_), 1); }
    std::optional<std::uint16_t> Le16() { return Advance(Le16At(offset_), 2); }
    std::optional<std::uint32_t> Le32() { return Advance(Le32At(offset_), 4); }
    std::optional<std::uint16_t> Be16() { return Advance(Be16At(offset_), 2); }
    std::optional<std::uint32_t> Be32() { return Advance(Be32At(offset_), 4); }
    std::optional<std::span<const std::uint8_t>> Take(std::size_t count) {
        if (count > Left()) return std::nullopt;
        const auto taken = bytes_.subspan(offset_, count);
        offset_ += count;
        return taken;
    }

    // By offset, the front left where it is.
    bool Holds(std::uint64_t offset, std::size_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    // The first of the `count` bytes from `offset`, or null.
    const std::uint8_t* At(std::uint64_t offset, std::size_t count) const {
        return Holds(offset, count) ? bytes_.data() + offset : nullptr;
    }
    // Copies the bytes from `offset` into `out`, or leaves `out` as it was.
    bool CopyAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
        if (!Holds(offset, out.size())) return false;
        if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
        return true;
    }
    std::optional<std::uint8_t> U8At(std::uint64_t offset) const {
        if (const std::uint8_t* b = At(offset, 1)) return b[0];
        return std::nullopt;
    }
    std::optional<std::uint16_t> Le16At(std::uint64_t offset) const {
        if (const std::uint8_t* b = At(offset, 2)) return LoadLe16(b);
        return std::nullopt;
    }
    std::optional<std::uint32_t> Le32At(std::uint64_t offset) const {
        if (const std::uint8_t* b = At(offset, 4)) return LoadLe16(b) | std::uint32_t{LoadLe16(b + 2)} << 16;
        return std::nullopt;
    }
    std::optional<std::uint16_t> Be16At(std::uint64_t offset) const {
        if (const std::uint8_t* b = At(offset, 2)) return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
        return std::nullopt;
    }
    std::optional<std::uint32_t> Be32At(std::uint64_t offset) const {
        if (const std::uint8_t* b = At(offset, 4))
            return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
        return std::nullopt;
    }

    // The little-endian number in two bytes that At() has given.
    static std::uint16_t LoadLe16(const std::uint8_t* bytes) {
        return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    }

private:
    template <typename T>
    std::optional<T> Advance(std::optional<T> value, std::size_t count) {
        if (value) offset_ += count;
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

// One read by offset into `bytes`, for a field read once.
inline std::optional<std::uint8_t> ReadU8(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return ByteCursor(bytes).U8At(offset);
}
inline std::optional<std::uint16_t> ReadLe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return ByteCursor(bytes).Le16At(offset);
}
inline std::optional<std::uint32_t> ReadLe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return ByteCursor(bytes).Le32At(offset);
}

} // namespace tembrix
