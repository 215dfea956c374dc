#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "disk/image_reader.h"
#include "tests/support/fat_image_builder.h"

namespace tembrix {

// A FAT image of `fields` whose every sector past the root directory holds
// its own number and a pattern, so a sector read from the wrong place shows.
std::vector<std::uint8_t> PatternedImage(const BootFields& fields = {});

// The sectors `bytes` hold in whatever form they are, read in memory; fails
// the test and gives null when they cannot be opened.
std::unique_ptr<ImageReader> OpenFormInMemory(const std::vector<std::uint8_t>& bytes);

// Every byte of `image`.
std::vector<std::uint8_t> ReadWhole(ImageReader& image);

// The byte offset of sector `number` of cylinder `cylinder`, head `head`, in
// a raw image of `heads` heads and `sectorsPerTrack`.
std::size_t SectorOffset(unsigned cylinder, unsigned head, unsigned number, unsigned heads = 2,
                         unsigned sectorsPerTrack = 9);

// The index of the sector of `raw` that holds bytes `part * 512` on of `file`.
std::size_t SectorHolding(const std::vector<std::uint8_t>& raw, const std::vector<std::uint8_t>& file,
                          std::size_t part);

} // namespace tembrix
