// Any bytes behind an SCP signature: decoded into sectors or refused with a
// reason, never read past the file; what opens reads as any FAT disk must.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/scp_image.h"
#include "tests/fuzz/form_check.h"

using namespace tembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= kScpSignature.size()) std::copy(kScpSignature.begin(), kScpSignature.end(), bytes.begin());
    MemoryImageReader file(bytes);
    CheckForm(OpenScpImage(file));
    return 0;
}
