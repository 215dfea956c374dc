#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "disk/image_reader.h"
#include "engine/expected.h"

namespace tembrix {

// SuperCard Pro flux files, as Greaseweazle and FluxEngine write them too.
inline constexpr std::string_view kScpSignature = "SCP";
inline constexpr std::size_t kScpHeaderBytes = 16;
inline constexpr std::size_t kScpTrackSlots = 168;

// Decodes the SCP `file`'s MFM flux into its sectors, reading it one track
// at a time. DiskUnreadable, without a path, when its header is unsound or
// no track holds a sector; tracks the file is cut short of hold none.
Expected<std::unique_ptr<ImageReader>> OpenScpImage(ImageReader& file);

} // namespace tembrix
