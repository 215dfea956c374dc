#pragma once

#include <memory>

#include "disk/image_reader.h"
#include "engine/expected.h"

namespace tembrix {

// Opens `image` as a FAT volume and reads and converts every song of all
// its slots: what holds for any image, in any form. A refused image is named,
// a file that cannot be read says which and why, a file is no longer than
// its image, and a song converts or is too short.
void ReadEverySong(std::unique_ptr<ImageReader> image);

// What holds for the sectors any image form yields: every read inside them
// succeeds, and every damage names a place on the disk.
void CheckSectors(ImageReader& image);

// What holds for the outcome of any image form's reader: a refusal says
// why; sectors pass CheckSectors and ReadEverySong.
void CheckForm(Expected<std::unique_ptr<ImageReader>> image);

} // namespace tembrix
