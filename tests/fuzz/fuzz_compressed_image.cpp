// Any bytes as a gzip stream or zip archive: inflated within the bound and
// opened as the image inside, or refused with a reason; what opens reads as
// any FAT disk must.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "disk/compressed_image.h"
#include "disk/image_form.h"
#include "tests/fuzz/form_check.h"
#include "tests/fuzz/midi_check.h"

using namespace tembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (!IsCompressed(bytes)) return 0;
    const Expected<Inflated> inflated = Inflate(bytes);
    if (inflated) Require(inflated->bytes.size() <= kMaxInflatedBytes, "nothing inflates past the bound");
    CheckForm(OpenImageForm(std::make_unique<MemoryImageReader>(bytes)));
    return 0;
}
