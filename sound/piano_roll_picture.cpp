/*
 * Draws a piano roll into an image, with time running right and higher keys further up. Layout
 * settles the scale and the key range first; RollLayout's X and KeyTop then turn ticks and keys
 * into pixels, so that lines, labels and notes line up. DrawPianoRoll paints from back to front
 * and returns the layout with the image, so a caller can find a tick or key in it.
 */
#include "sound/piano_roll_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "sound/pixel_font.h"

namespace tembrix {

namespace {

// From the top: text rows of 5 * 2 + 4 = 14 pixels at y 6, 20 and 34, the ruler at 48 and the keys
// from 52.
constexpr int kMargin = 6;
constexpr int kTextScale = 2;
constexpr int kTextRow = kGlyphHeight * kTextScale + 4;
constexpr int kBarRowTop = kMargin;
constexpr int kSignatureRowTop = kBarRowTop + kTextRow;
constexpr int kTempoRowTop = kSignatureRowTop + kTextRow;
constexpr int kRulerTop = kTempoRowTop + kTextRow;
constexpr int kRulerHeight = 4;
constexpr int kRollTop = kRulerTop + kRulerHeight;
constexpr int kKeyHeight = 6;
constexpr int kMaxRollWidth = 8000;
constexpr double kPixelsPerQuarter = 24;
constexpr int kLabelGap = 6;

RollLayout Layout(const PianoRoll& roll) {
    RollLayout layout;
    layout.left = kMargin;
    const double length = static_cast<double>(std::max<std::int64_t>(roll.lengthTicks, roll.division));
    // A quarter takes 24 pixels until the roll would pass 8000. At 96 ticks a quarter that is 0.25
    // pixels a tick up to 32000 ticks, and 0.125 at 64000.
    layout.pixelsPerTick = std::min(kPixelsPerQuarter / std::max(roll.division, 1), kMaxRollWidth / length);
    const KeyRange keys = ShownKeys(roll);
    layout.lowestKey = keys.lowest;
    layout.highestKey = keys.highest;
    layout.rollTop = kRollTop;
    layout.keyHeight = kKeyHeight;
    return layout;
}

// Labels along one row, each left out where it would run into the one before.
class LabelRow {
public:
    LabelRow(RasterImage& image, int top) : image_(image), top_(top) {}
    void Put(int x, const std::string& text, Rgb colour) {
        // A skipped label leaves freeFrom_ as it was. Labels must come from left to right, which
        // the roll's tick order gives.
        if (x < freeFrom_) return;
        DrawText(image_, x, top_, text, kTextScale, colour);
        freeFrom_ = x + TextWidth(text, kTextScale) + kLabelGap;
    }

private:
    RasterImage& image_;
    int top_;
    int freeFrom_ = 0;
};

void DrawKeyRows(RasterImage& image, const RollLayout& layout, int width) {
    for (int key = layout.lowestKey; key <= layout.highestKey; ++key) {
        const int top = layout.KeyTop(key);
        if (IsBlackKey(key)) image.FillRect(layout.left, top, width, layout.keyHeight, kBlackKeyRow);
        // Every twelfth key is a C; its line runs along the bottom of its row, next to the B
        // below.
        if (key % 12 == 0) image.FillRect(layout.left, top + layout.keyHeight - 1, width, 1, kOctaveLine);
    }
}

void DrawBars(RasterImage& image, const PianoRoll& roll, const RollLayout& layout, int bottom) {
    LabelRow numbers(image, kBarRowTop);
    for (const RollBar& bar : roll.bars) {
        const int x = layout.X(bar.tick);
        image.FillRect(x, kRulerTop, 1, bottom - kRulerTop, kBarLine);
        numbers.Put(x + 2, std::to_string(bar.number), kRollText);
    }
    LabelRow signatures(image, kSignatureRowTop);
    for (const RollTimeSignature& signature : roll.timeSignatures) {
        const int x = layout.X(signature.tick);
        // Drawn after the bar lines, to cover the thinner one at the same tick.
        image.FillRect(x, kSignatureRowTop, 2, bottom - kSignatureRowTop, kSignatureLine);
        signatures.Put(x + 4, SignatureText(signature), kRollText);
    }
    LabelRow tempos(image, kTempoRowTop);
    for (const RollTempo& tempo : roll.tempos) {
        const int x = layout.X(tempo.tick);
        image.FillRect(x, kTempoRowTop, 2, kRulerTop + kRulerHeight - kTempoRowTop, kTempoMark);
        tempos.Put(x + 4, fmt::format("{}", std::lround(tempo.Bpm())), kTempoText);
    }
}

} // namespace

KeyRange ShownKeys(const PianoRoll& roll) {
    int low = roll.LowestKey(), high = roll.HighestKey();
    // Without notes both ends start at 60, and the range becomes 58 to 69.
    if (low < 0) low = high = 60;
    // Room around the notes, and at least an octave.
    low = std::max(0, low - 2);
    return {low, std::min(127, std::max(high + 2, low + 11))};
}

bool IsBlackKey(int key) {
    const int note = key % 12;
    return note == 1 || note == 3 || note == 6 || note == 8 || note == 10;
}

std::string SignatureText(const RollTimeSignature& signature) {
    return signature.denominator > 0 ? fmt::format("{}/{}", signature.numerator, signature.denominator)
                                     : fmt::format("{}/", signature.numerator);
}

// Rounds the whole distance from tick 0, so rounding errors do not add up along the roll.
int RollLayout::X(std::int64_t tick) const {
    return left + static_cast<int>(std::lround(static_cast<double>(tick) * pixelsPerTick));
}

// y grows downward: with 69 on top at y 52 and rows of 6, key 60 starts at 52 + 9 * 6 = 106.
int RollLayout::KeyTop(int key) const {
    return rollTop + (highestKey - key) * keyHeight;
}

Rgb TrackColour(int track) {
    static constexpr std::array<Rgb, 9> kColours = {{{127, 127, 127},
                                                     {31, 119, 180},
                                                     {255, 127, 14},
                                                     {44, 160, 44},
                                                     {148, 103, 189},
                                                     {140, 86, 75},
                                                     {227, 119, 194},
                                                     {188, 189, 34},
                                                     {23, 190, 207}}};
    // Colours repeat after nine tracks: track 9 gets track 0's grey.
    return kColours[static_cast<std::size_t>(track) % kColours.size()];
}

RollPicture DrawPianoRoll(const PianoRoll& roll) {
    const RollLayout layout = Layout(roll);
    // One more pixel, for the column of the last tick itself.
    const int rollWidth = layout.X(roll.lengthTicks) - layout.left + 1;
    const int bottom = layout.KeyTop(layout.lowestKey) + layout.keyHeight;
    RollPicture picture{RasterImage(layout.left + rollWidth + kMargin, bottom + kMargin, kRollBackground), layout};
    RasterImage& image = picture.image;

    DrawKeyRows(image, layout, rollWidth);
    DrawBars(image, roll, layout, bottom);
    for (const RollNote& note : roll.notes) {
        const int x = layout.X(note.start);
        // A note too short for a pixel still gets one, and the row's last line stays free to part
        // neighbouring keys.
        image.FillRect(x, layout.KeyTop(note.key), std::max(layout.X(note.end) - x, 1), layout.keyHeight - 1,
                       TrackColour(note.track));
    }
    // Last, so that no note hides the damage.
    for (const RollDamage& damage : roll.damage)
        image.FillRect(layout.X(damage.tick), kMargin, 2, bottom - kMargin, kDamageColour);
    return picture;
}

} // namespace tembrix
