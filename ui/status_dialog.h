#pragma once

#include <string_view>

#include "qt_pump.h"
#include "template_dialog.h"

namespace tembrix {

// The Convert Status dialog: the engine's nine lines and a Cancel button
// that only sets AbortRequested, and above the lines the song being
// converted when a whole disk is. Modeless and visible at once; it offers
// no Close and keeps the wait cursor while it lives.
class StatusDialog : public TemplateDialog, public StatusWindow {
    Q_OBJECT

public:
    enum Control : int {
        FirstLine = 100,
        LastLine = 108,
        CancelButton = 109,
        SongLine = 110,
    };

    explicit StatusDialog(QWidget* owner);

    // The text goes on as sent; a trailing line feed shows as nothing.
    void SetStatusLine(int controlId, std::string_view text) override;
    void PumpPendingMessage() override { pump_.PumpPendingMessage(); }

    // "Song 2 of 5: Waltz" above the lines, which start empty again for it.
    void ShowSong(int number, int count, const QString& name);

    const QtMessagePump& Pump() const { return pump_; }
    QtMessagePump& Pump() { return pump_; }

private:
    QtMessagePump pump_;
};

} // namespace tembrix
