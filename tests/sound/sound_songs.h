#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/damage.h"
#include "tools/song_writer.h"

namespace tembrix::test {

inline constexpr const char* kTestSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// A note of RestingSong, as written into it.
struct SongNote {
    int track = 1; // MIDI track: instrument track 1 is MIDI track 1
    int channel = 0;
    int key = 60;
    int velocity = 100;
    std::int32_t tick = 0;
    std::int32_t gate = 0;
};

// At 120 quarter notes a minute: a chord and a bass note in bar 1, then
// three bars of rest (6 seconds of silence in the MIDI file), then a 3/4
// bar at 150 with a melody, and a last 4/4 bar that ends on a held note.
SongSpec RestingSong();
const std::vector<SongNote>& RestingSongNotes();
// The ticks of the rest: nothing sounds from its first to its last.
inline constexpr std::int32_t kRestFrom = 384;
inline constexpr std::int32_t kRestTo = 1536;

// The song converted in memory, as `convert` would write it.
std::vector<std::uint8_t> ConvertedMidi(const SongSpec& song, DamageList* damage = nullptr);

} // namespace tembrix::test
