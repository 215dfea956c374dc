/*
 * Carries the writes that the inline append path does not take to a file or to memory.
 * WriteThrough settles the position and size, passes the bytes to Hold or straight to Store, then
 * lets appending resume. Hold keeps one consecutive run and flushes it when a write falls outside
 * or would outgrow it. The first error is latched and ends all storing.
 */
#include "engine/byte_sink.h"

#include <algorithm>
#include <cerrno>

namespace tembrix {

namespace {

int WriteAllAt(OpenFile& file, std::span<const std::uint8_t> bytes, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const SystemResult<std::size_t> put = file.WriteAt(offset + done, bytes.subspan(done));
        // An interrupted call is retried; a write that takes nothing becomes EIO, or the loop
        // would never end.
        if (!put && put.error == EINTR) continue;
        if (!put) return put.error;
        if (put.value == 0) return EIO;
        done += put.value;
    }
    return 0;
}

} // namespace

void ByteSink::WriteThrough(std::span<const std::uint8_t> bytes) {
    if (buffered_) Settle();
    if (error_ == 0 && !finished_ && !bytes.empty()) {
        if (const int error = buffered_ ? Hold(position_, bytes) : Store(position_, bytes); error != 0) {
            Fail(error);
            return;
        }
        position_ += bytes.size();
        size_ = std::max(size_, position_);
    }
    if (buffered_) Append();
}

int ByteSink::Hold(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    const bool inside = offset >= bufferStart_ && offset <= bufferStart_ + held_;
    // Wraps when `offset` lies before the run, but then `inside` is false and `end` is set anew.
    std::uint64_t end = offset - bufferStart_ + bytes.size();
    if (!inside || end > kMostHeld) {
        if (const int error = Flush(); error != 0) return error;
        bufferStart_ = offset;
        // Larger than the buffer can grow: straight through.
        if (bytes.size() > kMostHeld) return Store(offset, bytes);
        end = bytes.size();
    }
    if (end > capacity_) Reserve(static_cast<std::size_t>(end));
    const std::size_t at = static_cast<std::size_t>(offset - bufferStart_);
    std::memcpy(buffer_.get() + at, bytes.data(), bytes.size());
    // A patch inside the run must not shorten it: 4 bytes at 18 in a run of 100 leave 100 held.
    held_ = std::max(held_, at + bytes.size());
    return 0;
}

void ByteSink::Reserve(std::size_t bytes) {
    std::size_t capacity = std::max(capacity_, kFirstBuffer);
    while (capacity < bytes) capacity *= 2;
    // Left uninitialised: every byte is written before it is read.
    auto buffer = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[capacity]);
    if (held_ > 0) std::memcpy(buffer.get(), buffer_.get(), held_);
    buffer_ = std::move(buffer);
    capacity_ = capacity;
}

int ByteSink::Flush() {
    if (held_ == 0) return 0;
    if (const int error = Store(bufferStart_, std::span(buffer_.get(), held_)); error != 0) return error;
    // The empty run starts where the stored one ended, so the next append still counts as inside.
    bufferStart_ += held_;
    held_ = 0;
    return 0;
}

void ByteSink::Fail(int error) {
    // Also turns the inline append path off, which does not look at `error_`.
    Settle();
    if (error_ == 0) error_ = error;
}

int ByteSink::Finish() {
    if (!finished_) {
        Settle();
        finished_ = true;
        if (error_ == 0)
            if (const int error = Flush(); error != 0) Fail(error);
    }
    return error_;
}

FileByteSink::~FileByteSink() {
    // Done here because the base destructor can no longer reach this class's Store.
    Finish();
}

int FileByteSink::Store(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    return WriteAllAt(file_, bytes, offset);
}

int MemoryByteSink::Store(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    const std::size_t at = static_cast<std::size_t>(offset);
    const std::size_t end = at + bytes.size();
    // With capacity 10, 4 bytes at 8 keep 2 and report ENOSPC; starting past the capacity keeps
    // none.
    const std::size_t kept = std::min(end, std::max(capacity_, at)) - at;
    if (at + kept > bytes_.size()) bytes_.resize(at + kept);
    if (kept > 0) std::memcpy(bytes_.data() + at, bytes.data(), kept);
    return kept == bytes.size() ? 0 : ENOSPC;
}

} // namespace tembrix
