#pragma once

#include <cstdint>
#include <string>

#include "sound/piano_roll.h"
#include "sound/raster_image.h"

namespace tembrix {

// Where ticks and keys land in a piano roll picture.
struct RollLayout {
    int left = 0; // x of tick 0
    double pixelsPerTick = 0;
    int rollTop = 0; // y of the top of the highest key's row
    int keyHeight = 0;
    int highestKey = 0; // the top row's key
    int lowestKey = 0;  // the bottom row's key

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
// The rest of a piano roll's shades, for every drawing of one to look alike.
inline constexpr Rgb kRollBackground{255, 255, 255};
inline constexpr Rgb kBlackKeyRow{238, 238, 238};
inline constexpr Rgb kOctaveLine{215, 215, 215};
inline constexpr Rgb kBarLine{190, 190, 190};
inline constexpr Rgb kSignatureLine{90, 90, 90};
inline constexpr Rgb kRollText{40, 40, 40};
inline constexpr Rgb kTempoMark{230, 140, 0};
// Darker than the marks, so that the numbers read on the white.
inline constexpr Rgb kTempoText{160, 70, 0};

// The keys a piano roll shows, top row to bottom row: its notes' with two
// to spare on each side, an octave at least (around middle C without notes).
struct KeyRange {
    int lowest = 0;
    int highest = 0;
};
KeyRange ShownKeys(const PianoRoll& roll);

bool IsBlackKey(int key);
// "3/4"; "3/" where the file's power of two is out of reach.
std::string SignatureText(const RollTimeSignature& signature);

// The roll drawn as a picture: bar numbers, time signatures and tempos along
// the top, bar lines down the roll (darker where the signature changes), one
// colour for each track's notes, and a red line where the song is damaged.
RollPicture DrawPianoRoll(const PianoRoll& roll);

} // namespace tembrix
