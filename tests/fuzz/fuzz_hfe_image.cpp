// Any bytes behind an HFE signature: decoded into sectors or refused with a
// reason, never past the file; what opens reads as any FAT disk must.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/hfe_image.h"
#include "tests/fuzz/form_check.h"

using namespace tembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    // The signature is set, so no run is spent guessing it; the unused step
    // field picks the version.
    if (bytes.size() > 21) {
        const std::string_view signature = (bytes[21] & 1) ? kHfeV3Signature : kHfeV1Signature;
        std::copy(signature.begin(), signature.end(), bytes.begin());
    }
    MemoryImageReader file(bytes);
    CheckForm(OpenHfeImage(file));
    return 0;
}
