/*
 * Serves reads from an image in memory by copying, refusing any range that runs past its end.
 */
#include "disk/image_reader.h"

#include <algorithm>

namespace tembrix {

bool MemoryImageReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset > bytes_.size() || bytes_.size() - offset < out.size()) return false;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
}

} // namespace tembrix
