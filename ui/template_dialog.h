#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <QDialog>

#include "dialog_template.h"
#include "dialog_units.h"

namespace tembrix {

// A dialog built from a compiled-in template: one child widget per control,
// placed by dialog units of the template's font, coloured by the dialog rule.
// Each control with a number carries it as the "controlId" property and the
// object name "control_<id>".
//
// Close rule: the title bar's close and Alt+F4 end the dialog with result 0,
// as its Cancel button would; a template without "sysmenu" offers no Close
// and ignores it. Escape does nothing, as the dialogs never handled it.
class TemplateDialog : public QDialog {
    Q_OBJECT

public:
    TemplateDialog(const QString& templateName, QWidget* owner);

    const DialogTemplate& Template() const { return template_; }
    const DialogUnits& Units() const { return units_; }

    // Places the dialog and its controls at the scale of `units`; the
    // constructor calls it with the units of the template's font.
    void LayOut(const DialogUnits& units);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The key of a control that cannot take it (greyed out) reaches the
    // control with the focus: it is kept from typing there.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void PlaceNearOwner();

    DialogTemplate template_;
    DialogUnits units_;
    std::vector<std::pair<QWidget*, std::size_t>> controls_; // widget, index in template_
    QList<Qt::Key> mnemonics_;                               // the letters of the controls' "&" keys
};

// The control numbered `id` among the direct children of `dialog`, or null.
QWidget* FindControl(const QWidget* dialog, int id);

// As FindControl, cast to the control's widget class (QLabel, QLineEdit,
// QPushButton, QCheckBox, QListWidget or PianoRollView); null when it is of
// another class.
template <typename Widget>
Widget* FindControlAs(const QWidget* dialog, int id) {
    return qobject_cast<Widget*>(FindControl(dialog, id));
}

} // namespace tembrix
