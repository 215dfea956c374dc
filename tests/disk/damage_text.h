#pragma once

#include <string>

#include "conversion/describe.h"
#include "disk/disk_source.h"

namespace tembrix {

// What a file's damage says to people; empty when it read soundly.
inline std::string DamageText(const DiskFile& file) {
    return DescribeDamage(file.damage, file.storedName);
}

} // namespace tembrix
