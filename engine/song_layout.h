#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/byte_cursor.h"
#include "engine/byte_source.h"
#include "engine/damage.h"

namespace tembrix {

// Where the song header keeps its fields. Every number in a song file is
// little-endian.
inline constexpr std::uint64_t kMeasureListPointerOffset = 32;
inline constexpr std::uint64_t kSetupTrackPointerOffset = 48;
inline constexpr std::uint64_t kBaseTempoOffset = 241;
inline constexpr int kInstrumentTrackCount = 8;
constexpr std::uint64_t InstrumentTrackPointerOffset(int track) {
    return 64 + 16 * static_cast<std::uint64_t>(track);
}
constexpr std::uint64_t TrackOutputOffset(int track) {
    return 384 + 16 * static_cast<std::uint64_t>(track);
}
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

// The part of the song a read is for, as its damage names it: the header,
// the measure list, or the list of MIDI track `track` (0 the setup track).
struct SongPart {
    DamageKind endsEarly = DamageKind::HeaderEndsEarly;
    int track = 0;
};
inline constexpr SongPart kSongHeader{DamageKind::HeaderEndsEarly};
inline constexpr SongPart kMeasureList{DamageKind::MeasureListEndsEarly};
constexpr SongPart TrackList(int track) {
    return {DamageKind::TrackEndsEarly, track};
}

// Every byte a list can reach without a run of step extensions: a list
// starts in the first 64 KiB and is at most 64 KiB long.
inline constexpr std::size_t kListReachBytes = 2 * 0x10000 + kSongEventSize;

// Bounds-checked reads of a song. A read either delivers every byte it asks
// for or delivers nothing; the first read that falls short marks the song
// damaged, with `what` saying which part of it ended early.
//
// The reader takes what a list can reach from the source in one read when it
// is made, and reads from memory after that. Only what that read did not
// deliver is asked of the source again, read by read.
class SongReader {
public:
    SongReader(ByteSource& source, std::uint64_t size);
    SongReader(const SongReader&) = delete;
    SongReader& operator=(const SongReader&) = delete;

    bool ReadBytes(std::uint64_t offset, std::span<std::uint8_t> out, SongPart what) {
        return held_.CopyAt(offset, out) || ReadFromSource(offset, out, what);
    }
    std::optional<std::uint8_t> ReadU8(std::uint64_t offset, SongPart what) {
        std::array<std::uint8_t, 1> copy;
        const std::uint8_t* b = Bytes(offset, copy, what);
        if (b == nullptr) return std::nullopt;
        return b[0];
    }
    std::optional<std::uint16_t> ReadLe16(std::uint64_t offset, SongPart what) {
        std::array<std::uint8_t, 2> copy;
        const std::uint8_t* b = Bytes(offset, copy, what);
        if (b == nullptr) return std::nullopt;
        return ByteCursor::LoadLe16(b);
    }
    std::optional<BlockPointer> ReadBlockPointer(std::uint64_t offset, SongPart what) {
        std::array<std::uint8_t, kBlockPointerSize> copy;
        const std::uint8_t* b = Bytes(offset, copy, what);
        if (b == nullptr) return std::nullopt;
        return BlockPointer{ByteCursor::LoadLe16(b), ByteCursor::LoadLe16(b + 3)};
    }
    std::optional<SongEvent> ReadSongEvent(std::uint64_t offset, SongPart what) {
        std::array<std::uint8_t, kSongEventSize> copy;
        const std::uint8_t* b = RecordBytes(offset, copy, what);
        if (b == nullptr) return std::nullopt;
        return SongEvent{b[0], b[1], b[2], b[3], ByteCursor::LoadLe16(b + 4)};
    }
    // The six bytes of the record at `offset`, where they are held, or else
    // as the source delivers them into `copy`; null when it cannot.
    const std::uint8_t* RecordBytes(std::uint64_t offset, std::array<std::uint8_t, kSongEventSize>& copy,
                                    SongPart what) {
        return Bytes(offset, copy, what);
    }

    // Whether the first read delivered these bytes.
    bool Holds(std::uint64_t offset, std::size_t count) const { return held_.Holds(offset, count); }

    bool Damaged() const { return damage_.has_value(); }
    // The first part that ended early, and where; nothing when none did.
    const std::optional<Damage>& EndedEarly() const { return damage_; }

private:
    // The bytes from `offset`, where they are held, or else as the source
    // delivers them into `copy`; null when it cannot.
    template <std::size_t N>
    const std::uint8_t* Bytes(std::uint64_t offset, std::array<std::uint8_t, N>& copy, SongPart what) {
        if (const std::uint8_t* held = held_.At(offset, N)) return held;
        return ReadFromSource(offset, copy, what) ? copy.data() : nullptr;
    }

    bool ReadFromSource(std::uint64_t offset, std::span<std::uint8_t> out, SongPart what);

    ByteSource& source_;
    std::uint64_t size_;
    std::unique_ptr<std::uint8_t[]> bytes_; // as the first read delivered them; not cleared first
    ByteCursor held_;
    std::optional<Damage> damage_;
};

} // namespace tembrix
