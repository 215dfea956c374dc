#pragma once

#include "engine/stop_token.h"

#include "qt_pump.h"
#include "template_dialog.h"

namespace tembrix {

// The Convert Status dialog: a line for each track as it begins ("Setup",
// "Track 1" to "Track 8"), a Cancel button that only asks `cancel` to stop,
// and above the lines the song being converted when a whole disk is.
// Modeless and visible at once; it offers no Close and keeps the wait cursor
// while it lives.
class StatusDialog : public TemplateDialog, public ProgressObserver {
    Q_OBJECT

public:
    enum Control : int {
        FirstLine = 100,
        LastLine = 108,
        CancelButton = 109,
        SongLine = 110,
    };

    StatusDialog(QWidget* owner, StopSource& cancel);

    // The track's line says it began: line FirstLine + `track`.
    void TrackStarted(int track) override;
    void Poll() override { pump_.Poll(); }

    // "Song 2 of 5: Waltz" above the lines, which start empty again for it.
    void ShowSong(int number, int count, const QString& name);

    const QtMessagePump& Pump() const { return pump_; }
    QtMessagePump& Pump() { return pump_; }

private:
    QtMessagePump pump_;
};

} // namespace tembrix
