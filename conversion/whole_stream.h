#pragma once

#include <cstdint>
#include <vector>

#include "engine/expected.h"
#include "engine/platform_interface.h"
#include "engine/stop_token.h"

namespace tembrix {

// Everything that can still be read from `file` (a pipe, standard input),
// which cannot be asked its size or read twice: at most `limit` bytes, or
// a SongUnreadable error, without a path, saying there were more; EINTR
// when `stop` stopped it.
Expected<std::vector<std::uint8_t>> ReadWholeStream(OpenFile& file, std::uint64_t limit, StopToken stop);

} // namespace tembrix
