/*
 * Walks a borrowed span with one offset that moves only when a read succeeds, so after a failure
 * the caller still stands where it was. The offset never passes the end, which keeps the
 * subtraction in Left() from wrapping. The bytes must outlive the cursor.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "disk/little_endian.h"

namespace tembrix {

// Reads a byte stream from the front; a read past its end gives nothing and
// moves nowhere.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Offset() const { return offset_; }
    std::size_t Left() const { return bytes_.size() - offset_; }

    std::optional<std::uint8_t> Byte() {
        const auto value = ReadLe8(bytes_, offset_);
        offset_ += value.has_value();
        return value;
    }

    std::optional<std::uint16_t> Le16() {
        const auto value = ReadLe16(bytes_, offset_);
        offset_ += value ? 2 : 0;
        return value;
    }

    std::optional<std::span<const std::uint8_t>> Take(std::size_t count) {
        // Comparing with what is left, not adding `count` to the offset, keeps a huge count from
        // wrapping round.
        if (count > Left()) return std::nullopt;
        const auto taken = bytes_.subspan(offset_, count);
        offset_ += count;
        return taken;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

} // namespace tembrix
