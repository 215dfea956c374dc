#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "disk/image_reader.h"
#include "engine/expected.h"

namespace tembrix {

// True when the zip archive `packed` holds KryoFlux stream files, each named
// for its track ("nameNN.S.raw", in any folder of it).
bool HoldsStreamSet(std::span<const std::uint8_t> packed);

// The sectors of the first stream set (by name) in the zip archive `packed`,
// as OpenKryoFluxSet reads them, each file inflated only while its track is
// decoded: a whole set inflated at once would be tens of megabytes.
Expected<std::unique_ptr<ImageReader>> OpenZippedStreamSet(std::vector<std::uint8_t> packed);

} // namespace tembrix
