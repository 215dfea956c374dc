// Any bytes as a raw deflate stream, to the page's inflater and to zlib's:
// both refuse it, or both give the same bytes from the same length of it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/bounded_inflate.h"
#include "disk/inflater.h"
#include "tests/fuzz/midi_check.h"

using namespace tembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> packed(data, size);
    std::vector<std::uint8_t> ours, theirs;
    const Expected<Deflated> page = InflateRawWithoutZlib(packed, ours, "gzip");
    const Expected<Deflated> zlib = InflateRaw(packed, theirs, "gzip");
    Require(ours.size() <= kMaxInflatedBytes, "nothing inflates past the bound");
    if (zlib && page) {
        Require(ours == theirs, "the same bytes as zlib");
        Require(page->consumed == zlib->consumed, "the stream as long as zlib finds it");
    } else {
        Require(!page == !zlib, "refused where zlib refuses, and only there");
    }
    return 0;
}
