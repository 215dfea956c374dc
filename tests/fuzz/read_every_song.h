#pragma once

#include <memory>

#include "disk/image_reader.h"

namespace tembrix {

// Opens `image` as a disk, lists it and reads and converts the song of every
// slot, stopping the fuzzer when a promise breaks: a refused image is named,
// a file that cannot be read says which and why, no file holds more than
// its image, and every song converts or is too short.
void ReadEverySong(std::unique_ptr<ImageReader> image);

} // namespace tembrix
