#pragma once

namespace tembrix {

// The resources live in a static library, whose registration the linker would
// drop unless something refers to it; every reader of resources calls this.
void EnsureResources();

} // namespace tembrix
