#include "conversion/whole_stream.h"

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>

namespace tembrix {

Expected<std::vector<std::uint8_t>> ReadWholeStream(OpenFile& file, std::uint64_t limit, StopToken stop) {
    std::vector<std::uint8_t> bytes;
    constexpr std::uint64_t kChunk = 64 * 1024;
    for (;;) {
        // One byte past the limit tells a stream that ends there from a longer one.
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, limit + 1 - bytes.size()));
        const std::size_t done = bytes.size();
        bytes.resize(done + room);
        const SystemResult<std::size_t> got = file.Read(std::span(bytes).subspan(done));
        bytes.resize(done + got.value);
        if (got && got.value == 0) return bytes;
        if (bytes.size() > limit)
            return Fail({ErrorKind::SongUnreadable,
                         {},
                         0,
                         fmt::format("it holds more than {} bytes, too many for a song file", limit)});
        // A signal only stops the read when it asks the whole run to stop.
        if (got || (got.error == EINTR && !stop.StopRequested())) continue;
        return Fail({ErrorKind::SongUnreadable, {}, got.error});
    }
}

} // namespace tembrix
