#pragma once

#include <memory>
#include <span>
#include <string>

#include "disk/image_reader.h"
#include "engine/expected.h"

namespace tembrix {

// IMD and TD0 files are read whole; one of the largest floppy is under 4 MiB.
inline constexpr std::uint64_t kMaxTrackFileBytes = 16u << 20;

// How many of a file's first bytes tell its form.
inline constexpr std::size_t kFormSignatureBytes = 16;

// True when `start` (a file's first bytes) is the signature of a form other
// than a raw image: HFE, SCP, a KryoFlux stream, IMD, TD0, gzip or zip.
bool HasImageFormSignature(std::span<const std::uint8_t> start);

// The sectors of the disk `file` holds, in the form its first bytes show
// (HFE v1 or v3, SCP, IMD, TD0, any of these or a raw image inside gzip or
// zip),
// or `file` itself when they show none: a raw image. The file name plays no
// part. DiskUnreadable, without a path, when the form is known but unsound.
Expected<std::unique_ptr<ImageReader>> OpenImageForm(std::unique_ptr<ImageReader> file);

} // namespace tembrix
