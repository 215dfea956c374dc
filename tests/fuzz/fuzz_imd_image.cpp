// Any bytes behind an IMD signature: read into sectors or refused with a
// reason; what opens reads as any FAT disk must.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/imd_image.h"
#include "tests/fuzz/form_check.h"

using namespace tembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= kImdSignature.size()) std::copy(kImdSignature.begin(), kImdSignature.end(), bytes.begin());
    CheckForm(OpenImdImage(bytes));
    return 0;
}
