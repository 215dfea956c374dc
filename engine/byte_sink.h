#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/platform_interface.h"

namespace tembrix {

// Where a MIDI file is written. Failures do not stop the caller: the first one
// is latched as an errno value, later writes are dropped, and the caller looks
// at Error() when it is done (or between stages, to stop early).
//
// A sink made with Buffering::Held gathers a run of consecutive bytes in a
// buffer and stores it in large pieces; writes that append to that run cost
// no call. The length fields patched by the track framing usually land
// inside it too. Other sinks store every write as it comes.
class ByteSink {
public:
    enum class Buffering { None, Held };

    explicit ByteSink(Buffering buffering = Buffering::None) : buffered_(buffering == Buffering::Held) {}
    virtual ~ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void Write(std::span<const std::uint8_t> bytes) {
        if (appendLimit_ != 0 && bytes.size() <= capacity_ - held_) {
            std::memcpy(buffer_.get() + held_, bytes.data(), bytes.size());
            held_ += bytes.size();
            return;
        }
        WriteThrough(bytes);
    }

    // Writes the first `size` (up to 8) bytes of `word`, least significant
    // byte first. Appended to the held run, that is one store of all eight;
    // the held run ends after the `size` that count.
    void WriteLowBytes(std::uint64_t word, std::size_t size) {
        if constexpr (std::endian::native == std::endian::little) {
            if (held_ < appendLimit_) {
                std::memcpy(buffer_.get() + held_, &word, sizeof word);
                held_ += size;
                return;
            }
        }
        WriteLowBytes(word, 0, size);
    }

    // The same for up to 16 bytes: the eight of `low`, then those of `high`.
    void WriteLowBytes(std::uint64_t low, std::uint64_t high, std::size_t size) {
        if constexpr (std::endian::native == std::endian::little) {
            if (held_ < appendLimit_) {
                std::memcpy(buffer_.get() + held_, &low, sizeof low);
                std::memcpy(buffer_.get() + held_ + sizeof low, &high, sizeof high);
                held_ += size;
                return;
            }
        }
        std::array<std::uint8_t, 2 * sizeof low> bytes;
        for (std::size_t i = 0; i < sizeof low; ++i) {
            bytes[i] = static_cast<std::uint8_t>(low >> (8 * i));
            bytes[sizeof low + i] = static_cast<std::uint8_t>(high >> (8 * i));
        }
        WriteThrough(std::span(bytes).first(size));
    }

    // The position the next write goes to.
    std::uint64_t Tell() const { return appendLimit_ != 0 ? bufferStart_ + held_ : position_; }
    void Seek(std::uint64_t offset) {
        Settle();
        position_ = offset;
        Append();
    }
    void SeekToEnd() { Seek(Size()); }
    std::uint64_t Size() const { return appendLimit_ != 0 ? bufferStart_ + held_ : size_; }

    // Pushes out whatever is held back. Returns
    // Error(), which stays 0 only when every byte reached the destination.
    int Finish();

    int Error() const { return error_; }

protected:
    // Stores `bytes` at `offset`; returns 0 or an errno value.
    virtual int Store(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;

private:
    // The buffer holds every song's file whole, except for songs with lists
    // near their longest; for those it grows to hold a track whole, so that
    // its length field is still patched in memory.
    static constexpr std::size_t kFirstBuffer = 64 * 1024;
    static constexpr std::size_t kMostHeld = 128 * 1024;

    void WriteThrough(std::span<const std::uint8_t> bytes);
    int Hold(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Room for `bytes`, the held run kept.
    void Reserve(std::size_t bytes);
    int Flush();
    void Fail(int error);
    // While appending, the position and the size are where the held run
    // ends, and only the run is kept up to date; this writes them down and
    // leaves appending to whoever looks again.
    void Settle() {
        if (appendLimit_ != 0) position_ = size_ = bufferStart_ + held_;
        appendLimit_ = 0;
    }
    // Appends from now on, when the next write goes to the end of the held
    // run, at the end of the file.
    void Append() {
        const bool can = buffer_ && error_ == 0 && !finished_ && position_ == size_ && bufferStart_ + held_ == size_;
        appendLimit_ = can ? capacity_ - 15 : 0;
    }

    std::uint64_t position_ = 0;
    std::uint64_t size_ = 0;
    int error_ = 0;
    bool finished_ = false;
    bool buffered_;
    // While appending, a store of 16 bytes fits wherever the held run ends
    // below this; 0 otherwise.
    std::size_t appendLimit_ = 0;
    // Made at the first write a buffered sink holds.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t held_ = 0;
    std::uint64_t bufferStart_ = 0;
};

// An empty file we made, written through the held buffer. The file is
// borrowed: whoever opened it closes or commits it.
class FileByteSink final : public ByteSink {
public:
    explicit FileByteSink(OpenFile& file) : ByteSink(Buffering::Held), file_(file) {}
    ~FileByteSink() override;

protected:
    int Store(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

private:
    OpenFile& file_;
};

// Bytes kept in memory. `capacity` lets tests stand in for a full disk: a
// write that would pass it fails with ENOSPC after storing what fits.
// Held, the bytes are there once Finish() has pushed them out.
class MemoryByteSink final : public ByteSink {
public:
    explicit MemoryByteSink(std::size_t capacity = std::numeric_limits<std::size_t>::max(),
                            Buffering buffering = Buffering::None)
        : ByteSink(buffering), capacity_(capacity) {}

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }

protected:
    int Store(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t capacity_;
};

} // namespace tembrix
