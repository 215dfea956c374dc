/*
 * Gathers a stream's output in a fixed buffer and passes it to a file descriptor. Full buffers,
 * flushes, line ends and destruction all lead to Drain, the one place that writes and sets
 * `error_`.
 */
#include "cli/descriptor_output.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tembrix {

DescriptorOutput::DescriptorOutput(int fd, bool lineByLine) : fd_(fd), lineByLine_(lineByLine) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorOutput::~DescriptorOutput() {
    Drain();
}

bool DescriptorOutput::Drain() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
        const auto count = std::min<std::size_t>(static_cast<std::size_t>(pptr() - next), 1u << 30);
#ifdef _WIN32
        const int written = ::_write(fd_, next, static_cast<unsigned>(count));
#else
        const ssize_t written = ::write(fd_, next, count);
#endif
        // A signal can stop a write before any byte has gone out; the same bytes are then tried
        // again.
        if (written < 0 && errno == EINTR) continue;
        if (written < 0)
            error_ = errno;
        else
            next += written;
    }
    // The buffer is emptied after a failure too, which drops the bytes not yet written.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    // Called with eof there is no character to store; not_eof turns it into a value that means
    // success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    if (lineByLine_ && traits_type::to_char_type(c) == '\n' && !Drain()) return traits_type::eof();
    return c;
}

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize size) {
    std::streamsize done = 0;
    while (done < size && error_ == 0) {
        if (pptr() == epptr() && !Drain()) break;
        const std::streamsize room = epptr() - pptr();
        const std::streamsize part = std::min(room, size - done);
        std::memcpy(pptr(), text + done, static_cast<std::size_t>(part));
        pbump(static_cast<int>(part));
        done += part;
    }
    // A newline anywhere in the text sends out the whole buffer, including an unfinished line
    // after it.
    if (lineByLine_ && error_ == 0 && std::memchr(text, '\n', static_cast<std::size_t>(done)) != nullptr) Drain();
    return error_ == 0 ? done : 0;
}

int DescriptorOutput::sync() {
    return Drain() ? 0 : -1;
}

} // namespace tembrix
