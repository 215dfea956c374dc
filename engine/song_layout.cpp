#include "engine/song_layout.h"

#include <algorithm>

namespace tembrix {

SongReader::SongReader(ByteSource& source, std::uint64_t size) : source_(source), size_(size) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, kListReachBytes));
    bytes_ = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[wanted]);
    const std::size_t got = source_.ReadAt(0, std::span(bytes_.get(), wanted));
    held_ = ByteCursor(std::span<const std::uint8_t>(bytes_.get(), std::min(got, wanted)));
}

bool SongReader::ReadFromSource(std::uint64_t offset, std::span<std::uint8_t> out, SongPart what) {
    // Never ask the source for bytes it does not hold; and a short read is no data.
    const bool whole = offset <= size_ && out.size() <= size_ - offset && source_.ReadAt(offset, out) == out.size();
    if (!whole && !damage_) {
        damage_ = Damage{what.endsEarly};
        damage_->track = what.track;
        damage_->offset = offset;
    }
    return whole;
}

} // namespace tembrix
