#include "conversion/native_platform.h"

#include "conversion/posix_platform.h"

namespace tembrix {

Platform& NativePlatform() {
    static PosixPlatform platform;
    return platform;
}

} // namespace tembrix
