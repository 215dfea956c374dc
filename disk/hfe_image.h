#pragma once

#include <memory>
#include <string_view>

#include "disk/image_reader.h"
#include "engine/expected.h"

namespace tembrix {

// The HxC floppy emulators' track images: revision 0 or 1 of the first
// form, and the third, which adds opcodes to the cells.
inline constexpr std::string_view kHfeV1Signature = "HXCPICFE";
inline constexpr std::string_view kHfeV3Signature = "HXCHFEV3";
inline constexpr std::size_t kHfeBlockBytes = 512;

// Decodes every track of the HFE `file` into its sectors, whatever its
// header says of encoding and interface (writers fill them in loosely).
// DiskUnreadable, without a path, when its header or track list is unsound;
// tracks the file is cut short of simply hold no sectors.
Expected<std::unique_ptr<ImageReader>> OpenHfeImage(ImageReader& file);

} // namespace tembrix
