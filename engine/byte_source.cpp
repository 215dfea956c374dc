/*
 * Serves reads from borrowed memory, clipping each to the bytes left.
 */
#include "engine/byte_source.h"

#include <algorithm>
#include <cstring>

namespace tembrix {

std::size_t MemoryByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    // Tested first so the subtraction below cannot wrap; 10 bytes, offset 8, asking 4 gives 2.
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min<std::size_t>(out.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(out.data(), bytes_.data() + offset, count);
    return count;
}

} // namespace tembrix
