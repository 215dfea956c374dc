#pragma once

#include <span>
#include <string>
#include <vector>

#include "disk/bounded_inflate.h"

namespace tembrix {

// A raw deflate stream (RFC 1951) decoded without zlib, for the builds that
// have none (the page): what
// InflateRaw promises, in the same words, so that the native tests can hold
// it to zlib's output.
Expected<Deflated> InflateRawWithoutZlib(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out,
                                         const std::string& container);

} // namespace tembrix
