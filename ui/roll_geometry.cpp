/*
 * Maps a piano roll's ticks and keys linearly onto a drawing rectangle, with scales fixed once by
 * the constructor.
 */
#include "roll_geometry.h"

#include <algorithm>

#include "sound/piano_roll_picture.h"

namespace tembrix {

RollGeometry::RollGeometry(const PianoRoll& roll, const QRectF& area) : area_(area) {
    // A song shorter than one division is spread as if it lasted one, and the 1.0 below keeps the
    // divisor above zero.
    const auto length = static_cast<double>(std::max<std::int64_t>(roll.lengthTicks, roll.division));
    pixelsPerTick_ = area.width() / std::max(length, 1.0);
    const KeyRange keys = ShownKeys(roll);
    lowestKey_ = keys.lowest;
    highestKey_ = keys.highest;
    keyHeight_ = area.height() / (highestKey_ - lowestKey_ + 1);
}

double RollGeometry::X(std::int64_t tick) const {
    return area_.left() + static_cast<double>(tick) * pixelsPerTick_;
}

// Rows count down from the highest key: with keys 60 to 71 in 120 pixels, key 71 starts at the top
// and key 60 110 pixels lower.
double RollGeometry::KeyTop(int key) const {
    return area_.top() + (highestKey_ - key) * keyHeight_;
}

QRectF RollGeometry::NoteRect(const RollNote& note) const {
    const double left = X(note.start);
    return {left, KeyTop(note.key), std::max(X(note.end) - left, 1.0), keyHeight_};
}

} // namespace tembrix
