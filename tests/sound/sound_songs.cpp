/*
 * Supplies the song that the sound tests share, and its MIDI bytes. One note table feeds both the
 * song builder and the tests that compare against it, so the two cannot drift apart. Conversion
 * runs wholly in memory: the song is written to bytes, converted and returned from the sink.
 */
#include "tests/sound/sound_songs.h"

#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "engine/convert.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"

#include <array>

namespace tembrix::test {

namespace {

constexpr std::int32_t kQuarter = 96;

} // namespace

const std::vector<SongNote>& RestingSongNotes() {
    // The opening notes end at 300 and 340, before the rest begins at 384. The next note starts at
    // 1536, where the rest ends, so changing a tick or gate here can break those two constants.
    static const std::vector<SongNote> notes = {
        {1, 0, 60, 100, 0, 300},   {1, 0, 64, 90, 0, 300},     {1, 0, 67, 80, 0, 300},
        {2, 1, 36, 110, 0, 340},   {1, 0, 72, 100, 1536, 90},  {1, 0, 74, 100, 1632, 90},
        {1, 0, 76, 100, 1728, 90}, {1, 0, 77, 100, 1824, 360}, {2, 1, 41, 110, 1824, 360},
    };
    return notes;
}

SongSpec RestingSong() {
    SongSpec song;
    song.baseTempo = 120;
    song.trackOutputs.fill(0x90);
    song.measures = {{0xF4, 0, 4}, {0xF4, 0, 4}, {0xF4, 0, 4}, {0xF4, 0, 4}, {0xF4, 0, 3}, {0xF4, 0, 4}};
    // Four 4/4 bars, one 3/4 and one 4/4: 1536 + 288 + 384 = 2208 ticks. It must agree with the
    // measures above.
    constexpr std::int32_t kEnd = 4 * 4 * kQuarter + 3 * kQuarter + 4 * kQuarter;
    song.setup = AtTicks({{kRestTo, TempoChangeRecord(0, 320)}, {kEnd, EndRecord()}}); // 150 a minute
    std::array<std::vector<TimedRecord>, 2> tracks;
    tracks[0].push_back({0, ProgramChangeRecord(0, 0, 0)});
    tracks[1].push_back({0, ProgramChangeRecord(0, 1, 33)});
    for (const SongNote& note : RestingSongNotes())
        tracks[static_cast<std::size_t>(note.track - 1)].push_back(
            {note.tick, NoteRecord(0, static_cast<std::uint8_t>(note.channel), static_cast<std::uint8_t>(note.key),
                                   static_cast<std::uint8_t>(note.velocity), static_cast<std::uint16_t>(note.gate))});
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        tracks[t].push_back({kEnd, EndRecord()});
        song.tracks[t] = AtTicks(tracks[t]);
    }
    return song;
}

std::vector<std::uint8_t> ConvertedMidi(const SongSpec& song, DamageList* damage) {
    const std::vector<std::uint8_t> bytes = BuildSongFile(song);
    MemoryByteSource source(bytes);
    MemoryByteSink sink;
    NoProgress silent;
    const ConvertResult converted = ConvertSong(silent, {}, source, bytes.size(), sink);
    // On failure `*damage` keeps what the caller had in it, and whatever reached the sink is still
    // returned.
    if (damage && converted) *damage = converted->damage;
    return sink.Bytes();
}

} // namespace tembrix::test
