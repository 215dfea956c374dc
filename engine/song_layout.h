#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/byte_source.h"

namespace tembrix {

// Where the song header keeps its fields. Every number in a song file is
// little-endian.
inline constexpr std::uint64_t kMeasureListPointerOffset = 32;
inline constexpr std::uint64_t kSetupTrackPointerOffset = 48;
inline constexpr std::uint64_t kBaseTempoOffset = 241;
inline constexpr int kInstrumentTrackCount = 8;
constexpr std::uint64_t InstrumentTrackPointerOffset(int track) { return 64 + 16 * static_cast<std::uint64_t>(track); }
constexpr std::uint64_t TrackOutputOffset(int track) { return 384 + 16 * static_cast<std::uint64_t>(track); }
// One past the last header field read: a song file holds at least this much.
inline constexpr std::uint64_t kSongHeaderSize = TrackOutputOffset(kInstrumentTrackCount - 1) + 1;

inline constexpr std::size_t kBlockPointerSize = 5;
inline constexpr std::size_t kMeasureListEntrySize = 3;
inline constexpr std::size_t kSongEventSize = 6;

// Record kinds that steer reading rather than being converted.
inline constexpr std::uint8_t kStepExtension = 0xFE;
inline constexpr std::uint8_t kEndOfList = 0xFF;
inline constexpr std::uint8_t kTempoChange = 0xF9;

// Start and length of a list in the song file; byte 2 of the record is unused.
struct BlockPointer {
    std::uint16_t startOffset = 0;
    std::uint16_t length = 0;
};

// One six-byte record of an event list.
struct SongEvent {
    std::uint8_t status = 0;
    std::uint8_t delta = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint16_t gate = 0;

    // The ticks a step extension record adds.
    std::uint16_t ExtensionAmount() const { return static_cast<std::uint16_t>(delta | (data1 << 8)); }
};

// Bounds-checked reads of a song. A read either delivers every byte it asks
// for or delivers nothing; the first read that falls short marks the song
// damaged, with `what` saying which part of it ended early.
class SongReader {
public:
    SongReader(ByteSource& source, std::uint64_t size) : source_(source), size_(size) {}

    bool ReadBytes(std::uint64_t offset, std::span<std::uint8_t> out, std::string_view what);
    std::optional<std::uint8_t> ReadU8(std::uint64_t offset, std::string_view what);
    std::optional<std::uint16_t> ReadLe16(std::uint64_t offset, std::string_view what);
    std::optional<BlockPointer> ReadBlockPointer(std::uint64_t offset, std::string_view what);
    std::optional<SongEvent> ReadSongEvent(std::uint64_t offset, std::string_view what);

    bool Damaged() const { return !damage_.empty(); }
    // What ended early, first damage only; empty when none.
    const std::string& Damage() const { return damage_; }

private:
    ByteSource& source_;
    std::uint64_t size_;
    std::string damage_;
};

} // namespace tembrix
