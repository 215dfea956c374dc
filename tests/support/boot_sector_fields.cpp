/*
 * Writes a number into a boot-sector image, lowest byte first, and refuses one too wide for its
 * field.
 */
#include "tests/support/boot_sector_fields.h"

#include <stdexcept>

namespace tembrix {

void SetBootField(std::vector<std::uint8_t>& image, bpb::Field field, std::uint32_t value) {
    // A four-byte field skips the shift, since shifting 32 bits by 32 is undefined.
    if (field.width < 4 && value >> (8 * field.width) != 0)
        throw std::invalid_argument("value too wide for its boot-sector field");
    for (std::size_t i = 0; i < field.width; ++i)
        image.at(field.offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace tembrix
