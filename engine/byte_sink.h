#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/unique_fd.h"

namespace tembrix {

// Where a MIDI file is written. Failures do not stop the caller: the first one
// is latched as an errno value, later writes are dropped, and the caller looks
// at Error() when it is done (or between stages, to stop early).
class ByteSink {
public:
    virtual ~ByteSink() = default;

    void Write(std::span<const std::uint8_t> bytes);
    void WriteByte(std::uint8_t byte) { Write(std::span<const std::uint8_t>(&byte, 1)); }

    // The position the next write goes to.
    std::uint64_t Tell() const { return position_; }
    void Seek(std::uint64_t offset) { position_ = offset; }
    void SeekToEnd() { position_ = size_; }
    std::uint64_t Size() const { return size_; }

    // Pushes out whatever is held back and releases the destination. Returns
    // Error(), which stays 0 only when every byte reached the destination.
    int Finish();

    int Error() const { return error_; }

protected:
    // Stores `bytes` at `offset`; returns 0 or an errno value.
    virtual int Store(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    virtual int Release() { return 0; }
    void Fail(int error) {
        if (error_ == 0) error_ = error;
    }

private:
    std::uint64_t position_ = 0;
    std::uint64_t size_ = 0;
    int error_ = 0;
    bool finished_ = false;
};

// A file created (or truncated) by us, written through a buffer that holds a
// run of consecutive bytes; the length fields patched by the track framing
// usually land inside it.
class FileByteSink final : public ByteSink {
public:
    FileByteSink() = default;
    ~FileByteSink() override;
    FileByteSink(const FileByteSink&) = delete;
    FileByteSink& operator=(const FileByteSink&) = delete;

    // Takes over an open, empty, writable descriptor.
    explicit FileByteSink(UniqueFd fd) : fd_(std::move(fd)) {}

protected:
    int Store(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    int Release() override;

private:
    int Flush();

    UniqueFd fd_;
    // Allocated at the first write and never resized: events are a few bytes each.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t buffered_ = 0;
    std::uint64_t bufferStart_ = 0;
};

// Bytes kept in memory. `capacity` lets tests stand in for a full disk: a
// write that would pass it fails with ENOSPC after storing what fits.
class MemoryByteSink final : public ByteSink {
public:
    explicit MemoryByteSink(std::size_t capacity = std::numeric_limits<std::size_t>::max()) : capacity_(capacity) {}

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

protected:
    int Store(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t capacity_;
};

} // namespace tembrix
