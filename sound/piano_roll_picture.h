#pragma once

#include <cstdint>

#include "sound/piano_roll.h"
#include "sound/raster_image.h"

namespace tembrix {

// Where ticks and keys land in a piano roll picture.
struct RollLayout {
    int left = 0;              // x of tick 0
    double pixelsPerTick = 0;
    int rollTop = 0;           // y of the top of the highest key's row
    int keyHeight = 0;
    int highestKey = 0;        // the top row's key
    int lowestKey = 0;         // the bottom row's key

    int X(std::int64_t tick) const;
    int KeyTop(int key) const;
};

struct RollPicture {
    RasterImage image;
    RollLayout layout;
};

// The colour of the notes of MIDI track `track`; no track's is red, which
// marks damage.
Rgb TrackColour(int track);
inline constexpr Rgb kDamageColour{220, 0, 0};

// The roll drawn as a picture: bar numbers, time signatures and tempos along
// the top, bar lines down the roll (darker where the signature changes), one
// colour for each track's notes, and a red line where the song is damaged.
RollPicture DrawPianoRoll(const PianoRoll& roll);

} // namespace tembrix
