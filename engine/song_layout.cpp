#include "engine/song_layout.h"

#include <array>

namespace tembrix {

bool SongReader::ReadBytes(std::uint64_t offset, std::span<std::uint8_t> out, std::string_view what) {
    // Never ask the source for bytes it does not hold; and a short read is no data.
    const bool whole = offset <= size_ && out.size() <= size_ - offset && source_.ReadAt(offset, out) == out.size();
    if (!whole && damage_.empty()) damage_ = std::string(what) + " ends early, at byte " + std::to_string(offset);
    return whole;
}

std::optional<std::uint8_t> SongReader::ReadU8(std::uint64_t offset, std::string_view what) {
    std::array<std::uint8_t, 1> byte{};
    if (!ReadBytes(offset, byte, what)) return std::nullopt;
    return byte[0];
}

std::optional<std::uint16_t> SongReader::ReadLe16(std::uint64_t offset, std::string_view what) {
    std::array<std::uint8_t, 2> bytes{};
    if (!ReadBytes(offset, bytes, what)) return std::nullopt;
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::optional<BlockPointer> SongReader::ReadBlockPointer(std::uint64_t offset, std::string_view what) {
    std::array<std::uint8_t, kBlockPointerSize> bytes{};
    if (!ReadBytes(offset, bytes, what)) return std::nullopt;
    return BlockPointer{static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)),
                        static_cast<std::uint16_t>(bytes[3] | (bytes[4] << 8))};
}

std::optional<SongEvent> SongReader::ReadSongEvent(std::uint64_t offset, std::string_view what) {
    std::array<std::uint8_t, kSongEventSize> bytes{};
    if (!ReadBytes(offset, bytes, what)) return std::nullopt;
    return SongEvent{bytes[0], bytes[1], bytes[2], bytes[3], static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8))};
}

} // namespace tembrix
