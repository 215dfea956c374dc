#include "conversion/whole_stream.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>

#include "engine/platform.h"

namespace tembrix {

namespace {

// Waits for more after EAGAIN, on a descriptor left non-blocking by whoever
// shares it. 0 when there may be more, else the errno.
int WaitForMore(int fd) {
    pollfd wanted{fd, POLLIN, 0};
    return ::poll(&wanted, 1, -1) >= 0 ? 0 : errno;
}

} // namespace

Expected<std::vector<std::uint8_t>> ReadWholeStream(int fd, std::uint64_t limit) {
    std::vector<std::uint8_t> bytes;
    constexpr std::uint64_t kChunk = 64 * 1024;
    for (;;) {
        // One byte past the limit tells a stream that ends there from a longer one.
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, limit + 1 - bytes.size()));
        const std::size_t done = bytes.size();
        bytes.resize(done + room);
        const ssize_t got = ::read(fd, bytes.data() + done, room);
        const int error = got >= 0 ? 0 : errno == EAGAIN || errno == EWOULDBLOCK ? WaitForMore(fd) : errno;
        bytes.resize(done + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got == 0) return bytes;
        if (bytes.size() > limit)
            return Fail({ErrorKind::SongUnreadable,
                         {},
                         0,
                         fmt::format("it holds more than {} bytes, too many for a song file", limit)});
        // A signal only stops the read when it asks the whole run to stop.
        if (error == 0 || (error == EINTR && !AbortRequested)) continue;
        return Fail({ErrorKind::SongUnreadable, {}, error});
    }
}

} // namespace tembrix
