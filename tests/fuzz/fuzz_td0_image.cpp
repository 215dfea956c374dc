// Any bytes behind a Teledisk header, normal or packed: read into sectors or
// refused with a reason, the packed ones expanded no further than the bound;
// what opens reads as any FAT disk must.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/crc16.h"
#include "disk/td0_image.h"
#include "tests/fuzz/form_check.h"

using namespace tembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    // Signature and header CRC are set, so every run reaches the records; the
    // unused check-sequence byte picks normal or advanced compression.
    if (bytes.size() >= kTd0HeaderBytes) {
        const bool advanced = bytes[3] & 1;
        bytes[0] = advanced ? 't' : 'T';
        bytes[1] = advanced ? 'd' : 'D';
        const std::uint16_t crc = CrcTeledisk(std::span(bytes).first(10));
        bytes[10] = static_cast<std::uint8_t>(crc & 0xFF);
        bytes[11] = static_cast<std::uint8_t>(crc >> 8);
    }
    CheckForm(OpenTd0Image(bytes));
    return 0;
}
