#pragma once

// Builds the bytes of a sequencer song file from records, for tests, examples
// and fuzzing. Lists are placed one after another behind the header unless a
// ListPlacement says where, and how long the header should claim they are:
// that is how tests make songs that lie about themselves.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tembrix {

// One six-byte record of an event list, fields in file order.
struct SongRecord {
    std::uint8_t status = 0;
    std::uint8_t delta = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint16_t gate = 0;
};

SongRecord NoteRecord(std::uint8_t delta, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity,
                      std::uint16_t gate);
SongRecord ControlChangeRecord(std::uint8_t delta, std::uint8_t channel, std::uint8_t controller, std::uint8_t value);
SongRecord ProgramChangeRecord(std::uint8_t delta, std::uint8_t channel, std::uint8_t program);
// `factor` is the new tempo in 256ths of the base tempo.
SongRecord TempoChangeRecord(std::uint8_t delta, std::uint16_t factor);
// Adds `amount` ticks to the delta of the next record that is not one.
SongRecord ExtensionRecord(std::uint16_t amount);
SongRecord EndRecord(std::uint8_t delta = 0);

// A record at an absolute tick; see AtTicks.
struct TimedRecord {
    std::int32_t tick = 0;
    SongRecord record;
};

// The records in tick order (stable for equal ticks), each delta set from the
// previous record's tick, with extension records in front of longer steps.
std::vector<SongRecord> AtTicks(std::vector<TimedRecord> records);

// One three-byte entry of the measure list, bytes in file order.
struct MeasureListEntry {
    std::uint8_t beatCode = 0xF4;
    std::uint8_t unused = 0;
    std::uint8_t beats = 4;
};

struct ListPlacement {
    std::optional<std::uint16_t> offset; // where the list's bytes go; default: after the previous list
    std::optional<std::uint16_t> length; // what the header claims; default: the list's size in bytes
    std::uint8_t unusedByte = 0;         // byte 2 of the header's pointer
};

struct SongSpec {
    std::uint8_t baseTempo = 120;
    std::array<std::uint8_t, 8> trackOutputs{};
    std::vector<MeasureListEntry> measures;
    std::vector<SongRecord> setup;
    std::array<std::vector<SongRecord>, 8> tracks;

    ListPlacement measurePlacement;
    ListPlacement setupPlacement;
    std::array<ListPlacement, 8> trackPlacements;
};

// Where the first automatically placed list starts; the header lies below.
inline constexpr std::uint16_t kFirstListOffset = 512;

// Throws std::length_error when a list would start past 64 KiB, where the
// header's 16-bit offsets cannot point.
std::vector<std::uint8_t> BuildSongFile(const SongSpec& song);

} // namespace tembrix
