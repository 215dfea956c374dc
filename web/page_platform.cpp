#include "conversion/memory_platform.h"
#include "conversion/native_platform.h"

namespace tembrix {

// The browser gives the page no file system: what it has is in memory.
Platform& NativePlatform() {
    static MemoryPlatform platform;
    return platform;
}

} // namespace tembrix
