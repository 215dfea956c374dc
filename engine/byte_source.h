#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tembrix {

// Random-access, read-only bytes of one song: a file or a buffer in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Copies up to out.size() bytes from `offset` and returns how many it
    // copied. Fewer than asked means the bytes end there (or could not be read).
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

// Borrows its bytes: the owner keeps them alive while the source is used.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace tembrix
