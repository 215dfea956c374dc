#include "engine/unique_fd.h"

#include <cerrno>

namespace tembrix {

int UniqueFd::Close() {
    if (fd_ < 0) return 0;
    const int result = ::close(std::exchange(fd_, -1));
    // After EINTR the descriptor is gone on Linux: retrying could close another.
    return result == 0 || errno == EINTR ? 0 : errno;
}

} // namespace tembrix
