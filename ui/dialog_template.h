#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace tembrix {

// One control of a dialog template. Positions and sizes are in dialog units.
struct ControlTemplate {
    int id = -1;  // -1 for controls that carry no number (static labels)
    QString kind; // "static", "edit", "button", "defbutton", "checkbox", "listbox" or "pianoroll"
    QString text;
    int x = 0, y = 0, cx = 0, cy = 0;
    QStringList style; // notes such as "center", "border", "tabstop", "uppercase"

    bool Has(const QString& note) const { return style.contains(note); }
};

struct DialogTemplate {
    QString name; // e.g. "ABOUT_DIALOG"
    QString caption;
    int x = 0, y = 0, cx = 0, cy = 0;
    QString fontFace;
    int fontPoints = 8;
    QStringList style; // "caption", "sysmenu", "modalframe", ...
    std::vector<ControlTemplate> controls;

    bool Has(const QString& note) const { return style.contains(note); }
};

// Reads the compiled-in template `name` ("ABOUT_DIALOG", "DEFAULTS_DIALOG",
// "TEMBRIX_DIALOG", "TEMBRIX_STATUS_DIALOG"). Nothing when there is no such
// template or it does not parse.
std::optional<DialogTemplate> LoadDialogTemplate(const QString& name);

} // namespace tembrix
