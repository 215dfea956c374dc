#pragma once

#include <cstdint>

#include <QRectF>

#include "sound/piano_roll.h"

namespace tembrix {

// Where ticks and keys of a piano roll land in the rectangle it is drawn
// into: the whole song across, the keys the picture shows down, the highest
// on top.
class RollGeometry {
public:
    RollGeometry() = default;
    RollGeometry(const PianoRoll& roll, const QRectF& area);

    const QRectF& Area() const { return area_; }
    int LowestKey() const { return lowestKey_; }
    int HighestKey() const { return highestKey_; }
    double KeyHeight() const { return keyHeight_; }

    double X(std::int64_t tick) const;
    double KeyTop(int key) const;
    // From the note-on to the note-off, the height of its key's row; a pixel
    // wide at least, so that the shortest note still shows.
    QRectF NoteRect(const RollNote& note) const;

private:
    QRectF area_;
    double pixelsPerTick_ = 0;
    double keyHeight_ = 0;
    int lowestKey_ = 0;
    int highestKey_ = 0;
};

} // namespace tembrix
