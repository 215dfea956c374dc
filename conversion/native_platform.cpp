/*
 * Picks the platform at compile time and hands out one shared instance, built on the first call.
 */
#include "conversion/native_platform.h"

#ifdef _WIN32
#include "conversion/windows_platform.h"
#else
#include "conversion/posix_platform.h"
#endif

namespace tembrix {

Platform& NativePlatform() {
#ifdef _WIN32
    static WindowsPlatform platform;
#else
    static PosixPlatform platform;
#endif
    return platform;
}

} // namespace tembrix
