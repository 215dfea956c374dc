#pragma once

#include <cstdint>
#include <span>

#include "engine/byte_source.h"
#include "engine/damage.h"

namespace tembrix {

// What an imager leaves for a sector it could not read when it fills in
// rather than stops (dd conv=noerror,sync): 512 zero bytes.
inline constexpr std::size_t kZeroSectorBytes = 512;

// The runs of whole sectors of a song file that hold nothing but zeros, one
// SectorsZeroFilled a run: its first byte as offset, its sectors as count.
// A song has no such sector of its own.
DamageList ZeroSectors(std::span<const std::uint8_t> song);

// The same for the `size` bytes of `source`, read a piece at a time; a
// piece the source cannot deliver counts as no zeros.
DamageList ZeroSectors(ByteSource& source, std::uint64_t size);

// Whether `damage` already says why bytes of the file are zeros (a sector
// that could not be read, a cluster past the image's end), so that its zero
// sectors need no word of their own.
bool ExplainsZeros(const DamageList& damage);

} // namespace tembrix
