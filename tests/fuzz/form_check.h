#pragma once

#include <memory>

#include "disk/image_reader.h"
#include "engine/expected.h"

namespace tembrix {

// What holds for the sectors any image form yields: every read inside them
// succeeds or fails on a missing sector, none past them succeeds, and every
// damage names a place on the disk.
void CheckSectors(ImageReader& image);

// What holds for the outcome of any image form's reader: a refusal says
// why; sectors pass CheckSectors and ReadEverySong.
void CheckForm(Expected<std::unique_ptr<ImageReader>> image);

} // namespace tembrix
