#pragma once

#include <string>

#include "conversion/describe.h"
#include "disk/disk_source.h"
#include "engine/expected.h"

namespace tembrix {

// What a failed call says to people; empty when it succeeded.
template <typename T>
std::string ErrorText(const Expected<T>& result) {
    return result ? std::string() : Describe(result.error());
}

// The disk's own warnings as a listing of it gives them; empty when none.
inline std::string WarningText(const DiskSource& disk) {
    return DescribeDiskWarning(disk.Warnings(), disk.Location());
}

} // namespace tembrix
