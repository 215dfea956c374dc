#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QFrame>
#include <QString>

#include "roll_geometry.h"
#include "sound/piano_roll.h"

namespace tembrix {

// A song as the file its conversion writes will hold it: bar numbers, time
// signatures and tempos along the top, each track's notes in the track's
// colour, red where the disk is damaged, and a line where playing is.
class PianoRollView : public QFrame {
    Q_OBJECT

public:
    explicit PianoRollView(QWidget* parent = nullptr);

    // Shows `roll`, without a position line.
    void ShowRoll(PianoRoll roll);
    // Shows no song, only `text` (which may be empty).
    void ShowMessage(const QString& text);
    // The play-position line at `tick`; none for nothing.
    void ShowPosition(std::optional<std::int64_t> tick);

    const PianoRoll& Roll() const { return roll_; }
    const QString& Message() const { return message_; }
    std::optional<std::int64_t> Position() const { return position_; }
    // Where the notes are drawn at the present size.
    RollGeometry Geometry() const;
    // The key of the tracks' colours along the bottom: where each track that
    // has notes shows its colour, in track order.
    std::vector<std::pair<int, QRectF>> KeySwatches() const;
    // The ruler's labels and the key are in the dialog's own font.
    QFont LabelFont() const;

    static QColor NoteColour(int track);
    static QColor DamageColour();
    static QColor BackgroundColour();
    static QColor TempoTextColour();
    static inline const QColor PositionColour{0, 0, 0};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int LabelRowHeight() const;
    void DrawRuler(QPainter& painter, const RollGeometry& geometry) const;
    void DrawKey(QPainter& painter) const;

    PianoRoll roll_;
    QString message_;
    std::optional<std::int64_t> position_;
};

} // namespace tembrix
