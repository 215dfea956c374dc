#pragma once

#include <cstdint>

#include "engine/left_out_events.h"
#include "engine/note_off_queue.h"
#include "engine/progress_observer.h"
#include "engine/song_layout.h"
#include "engine/song_output.h"
#include "engine/stop_token.h"

namespace tembrix {

// The MIDI port that a track's output byte stands for.
std::uint8_t PortNumber(std::uint8_t trackOutput);

// Writes the track "Track <t + 1>": the channel events of instrument track
// `track` (0 to 7), each note as a note-on and, at its gate time, a note-off.
// An event with a data byte of 0x80 or more is not written but counted in
// `leftOut`. `queue` is emptied first: the tracks of one conversion share its
// room, so a deep track does not make the next one allocate again.
void WriteInstrumentTrack(ProgressObserver& progress, StopToken stop, SongReader& song, SongOutput& out, int track,
                          LeftOutEvents& leftOut, NoteOffQueue& queue);

} // namespace tembrix
