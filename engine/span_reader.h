#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace tembrix {

// Bytes in memory, read by offset. A read that does not lie wholly inside
// delivers nothing, never stale data; multi-byte numbers name their order.
class SpanReader {
public:
    SpanReader() = default;
    explicit SpanReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Size() const { return bytes_.size(); }

    // Whether the `count` bytes from `offset` all lie inside.
    bool Holds(std::uint64_t offset, std::size_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }

    // The first of the `count` bytes from `offset`, or null when they do not
    // all lie inside.
    const std::uint8_t* At(std::uint64_t offset, std::size_t count) const {
        return Holds(offset, count) ? bytes_.data() + offset : nullptr;
    }

    // Copies the bytes from `offset` into `out`; leaves `out` as it was and
    // returns false when they do not all lie inside.
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const {
        if (!Holds(offset, out.size())) return false;
        if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
        return true;
    }

    std::optional<std::uint8_t> ReadU8(std::uint64_t offset) const {
        if (const std::uint8_t* byte = At(offset, 1)) return *byte;
        return std::nullopt;
    }

    std::optional<std::uint16_t> ReadLe16(std::uint64_t offset) const {
        if (const std::uint8_t* bytes = At(offset, 2)) return Le16(bytes);
        return std::nullopt;
    }

    // The little-endian number in the two bytes at `bytes`.
    static std::uint16_t Le16(const std::uint8_t* bytes) {
        return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    }

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace tembrix
