// Any bytes as a KryoFlux stream file, alone and as two tracks of a set:
// read or refused with a reason, its revolutions within what it holds;
// what opens reads as any FAT disk must.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "disk/kryoflux_set.h"
#include "disk/kryoflux_stream.h"
#include "tests/fuzz/form_check.h"

using namespace tembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const Expected<KryoFluxStream> stream = ReadKryoFluxStream(bytes);
    if (stream) {
        std::size_t flux = 0;
        for (const auto& revolution : stream->revolutions) flux += revolution.size();
        // Every flux value takes at least one byte of the stream.
        if (flux > size || !(stream->sampleHz > 0)) std::abort();
    } else if (stream.error().detail.empty()) {
        std::abort();
    }
    const auto read = [bytes] { return std::optional<std::vector<std::uint8_t>>(bytes); };
    CheckForm(OpenKryoFluxSet({{0, 0, read}, {0, 1, read}}));
    return 0;
}
