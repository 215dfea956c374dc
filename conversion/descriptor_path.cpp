/*
 * Passes the question on to the platform the program runs on.
 */
#include "conversion/descriptor_path.h"

#include "conversion/native_platform.h"

namespace tembrix {

int DescriptorNamed(const std::string& path) {
    return NativePlatform().DescriptorNamed(path);
}

} // namespace tembrix
