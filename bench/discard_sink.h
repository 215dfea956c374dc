#pragma once

#include "engine/byte_sink.h"

namespace tembrix {

// Takes every byte and keeps none, so that a figure is the writer's own cost
// and not that of a growing buffer or a file.
class DiscardSink final : public ByteSink {
protected:
    int Store(std::uint64_t, std::span<const std::uint8_t>) override { return 0; }
};

} // namespace tembrix
