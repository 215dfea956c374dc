#pragma once

#include <cstdint>
#include <vector>

namespace tembrix {

// Where a sector lies on a floppy: its track by cylinder and head, and its
// number on the track (the first is 1).
struct SectorAddress {
    std::uint16_t cylinder = 0;
    std::uint8_t head = 0;
    std::uint8_t number = 0;

    friend bool operator==(const SectorAddress&, const SectorAddress&) = default;
};

// What was found wrong, as a value; only the hosts' describers put it into
// words. Each kind uses the fields its comment names and leaves the rest 0.
enum class DamageKind : std::uint8_t {
    // In the song, read by the engine.
    HeaderEndsEarly,      // offset: the first byte the song could not deliver
    MeasureListEndsEarly, // offset
    TrackEndsEarly,       // track, offset
    EventsLeftOut,        // track, count: events with a data byte of 0x80 or more

    // In a file read off a disk.
    SectorsMarked,     // count: the imager's bad-sector text stood there; zero-filled
    SectorsUnreadable, // count: the image could not deliver them; zero-filled
    SectorsDamaged,    // count: the image records them as read wrong; kept as read
    SectorsMissing,    // sector, count: a run on one track that the image does not hold
    SectorsBadCrc,     // sector, count: a run whose data fails its CRC
    SectorsDataError,  // sector, count: a run the imager recorded as a data error
    SectorsConflict,   // sector, count: a run whose revolutions read it differently
    SectorsMisplaced,  // sector, count: a run whose own ID names another track
    SectorsZeroFilled, // offset, count: whole sectors of zeros from byte `offset` of the file
    ImagerTextKept,    // count: sectors of the imager's text, converted as they stand
    ChainLoops,        // cluster: the one it loops back to
    ChainEntryLost,    // cluster: its FAT entry lies in a sector that could not be read
    ChainMarkedBad,    // cluster
    ChainMarkedFree,   // cluster
    ChainReserved,     // cluster, value: the reserved value its entry holds
    ChainPastLast,     // cluster, value: where it points, count: the last cluster
    ChainShort,        // count: clusters in the chain, total: those the size needs, offset: the size
    ChainLong,         // count, total, offset: as for ChainShort
    ClusterPastEnd,    // cluster: it lies past the end of the image
    ClusterCut,        // cluster: it runs past the end of the image
    BytesPlacedShort,  // count: the bytes placed, total: the file's size
};

struct Damage {
    DamageKind kind{};
    int track = 0;            // the MIDI track: 0 the setup track, 1 to 8 the instrument tracks
    std::uint64_t offset = 0; // a byte of the song file
    SectorAddress sector{};   // the first of a run
    std::uint64_t count = 0;
    std::uint64_t total = 0;
    std::uint32_t cluster = 0;
    std::uint32_t value = 0;

    friend bool operator==(const Damage&, const Damage&) = default;
};

using DamageList = std::vector<Damage>;

// Whether the disk layer found it, rather than the engine.
constexpr bool FoundOnDisk(DamageKind kind) {
    return kind >= DamageKind::SectorsMarked;
}

// Whether it is a run of sectors on one track, named by its first.
constexpr bool IsSectorRun(DamageKind kind) {
    return kind >= DamageKind::SectorsMissing && kind <= DamageKind::SectorsMisplaced;
}

} // namespace tembrix
