/*
 * Builds a dialog from a named template and handles its keys, closing and position. The
 * constructor loads the template, sets the title, flags and font, creates the child widgets,
 * colours them and lays them out, in that order. controls_ pairs each widget with its index in the
 * template, so LayOut can run again at another scale without creating anything.
 */
#include "template_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

#include "dialog_colouring.h"
#include "piano_roll_view.h"

namespace tembrix {
namespace {

const char* const ControlIdProperty = "controlId";

// Used both to name a widget and to find it again, so the two cannot drift apart; id 100 gives
// "control_100".
QString ControlName(int id) {
    return QStringLiteral("control_%1").arg(id);
}

// Returns null for a kind it does not know, and CreateControls skips that control. The dialog, as
// parent, owns every widget made here.
QWidget* CreateControl(const ControlTemplate& control, QWidget* dialog) {
    if (control.kind == "static") {
        auto* label = new QLabel(control.text, dialog);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignTop | (control.Has("center") ? Qt::AlignHCenter : Qt::AlignLeft));
        return label;
    }
    if (control.kind == "edit") {
        auto* edit = new QLineEdit(control.text, dialog);
        edit->setFrame(control.Has("border"));
        return edit;
    }
    if (control.kind == "listbox") {
        auto* list = new QListWidget(dialog);
        list->setFrameShape(control.Has("border") ? QFrame::StyledPanel : QFrame::NoFrame);
        list->setVerticalScrollBarPolicy(control.Has("vscroll") ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        return list;
    }
    if (control.kind == "pianoroll") {
        auto* roll = new PianoRollView(dialog);
        roll->setFrameShape(control.Has("border") ? QFrame::StyledPanel : QFrame::NoFrame);
        return roll;
    }
    if (control.kind == "button" || control.kind == "defbutton") {
        auto* button = new QPushButton(control.text, dialog);
        button->setDefault(control.kind == "defbutton");
        return button;
    }
    if (control.kind == "checkbox") return new QCheckBox(control.text, dialog);
    return nullptr;
}

} // namespace

TemplateDialog::TemplateDialog(const QString& templateName, QWidget* owner) : QDialog(owner) {
    // Comes first because the title, flags, font and controls are all read from it. If loading
    // gives nothing, a default-constructed template takes its place.
    template_ = LoadDialogTemplate(templateName).value_or(DialogTemplate{});
    setObjectName(templateName);
    setWindowTitle(template_.caption);

    // CustomizeWindowHint drops the default title bar buttons, so the close button is there only
    // if the template has "sysmenu".
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (template_.Has("sysmenu")) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);

    setFont(DialogFont(template_.fontFace, template_.fontPoints));
    CreateControls();
    ApplyDialogColouring(this);
    // Last, as it needs the controls to exist and the font to be set before dialog units can be
    // turned into pixels.
    LayOut(DialogUnitsFor(font()));
}

void TemplateDialog::CreateControls() {
    // Created in template order, which Qt takes as the tab order.
    for (std::size_t index = 0; index < template_.controls.size(); ++index) {
        const ControlTemplate& control = template_.controls[index];
        QWidget* widget = CreateControl(control, this);
        if (!widget) continue;
        // The index is that of the template, not of controls_: when the second of three controls
        // is skipped, the pairs hold 0 and 2.
        controls_.emplace_back(widget, index);
        widget->setProperty(ControlIdProperty, control.id);
        if (control.id >= 0) widget->setObjectName(ControlName(control.id));
        // Static texts and piano rolls never take the focus; another control without "tabstop"
        // still takes it by a click but is passed over by Tab.
        if (control.kind == "static" || control.kind == "pianoroll")
            widget->setFocusPolicy(Qt::NoFocus);
        else if (!control.Has("tabstop"))
            widget->setFocusPolicy(Qt::ClickFocus);
        // A text such as "&Cancel" gives Alt+C, of which the letter alone is stored; a text
        // without a mnemonic gives an empty sequence and adds nothing.
        if (const QKeySequence key = QKeySequence::mnemonic(control.text); !key.isEmpty())
            mnemonics_.append(key[0].key());
        widget->installEventFilter(this);
    }
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out so that Alt with a keypad digit still compares equal to
        // plain Alt.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // An enabled control's key never gets here: its shortcut took it first.
        if (modifiers == Qt::AltModifier && mnemonics_.contains(static_cast<Qt::Key>(key->key()))) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TemplateDialog::LayOut(const DialogUnits& units) {
    units_ = units;
    setFixedSize(units.ToPixelsX(template_.cx), units.ToPixelsY(template_.cy));
    for (const auto& [widget, index] : controls_) {
        const ControlTemplate& control = template_.controls[index];
        widget->setGeometry(units.ToPixels(control.x, control.y, control.cx, control.cy));
    }
    PlaceNearOwner();
}

void TemplateDialog::PlaceNearOwner() {
    // Template positions count from the owner's client area.
    QWidget* owner = parentWidget();
    if (!owner) return;
    // A main window's menu and tool bars lie outside its central widget, so positions are counted
    // from the latter when there is one.
    if (auto* mainWindow = qobject_cast<QMainWindow*>(owner); mainWindow && mainWindow->centralWidget())
        owner = mainWindow->centralWidget();
    QPoint origin =
        owner->mapToGlobal(QPoint(0, 0)) + QPoint(units_.ToPixelsX(template_.x), units_.ToPixelsY(template_.y));
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the dialog on the screen: with an area from 0 to 1919 and a width of 400, an x of
        // 1700 becomes 1519. The qMax keeps the upper bound from dropping below the lower one when
        // the dialog is wider than the area; it then starts at the left edge.
        origin.setX(qBound(area.left(), origin.x(), qMax(area.left(), area.right() - width())));
        origin.setY(qBound(area.top(), origin.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(origin);
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject the dialog on Escape, so the key is taken here before the base class
    // sees it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TemplateDialog::closeEvent(QCloseEvent* event) {
    if (!template_.Has("sysmenu")) {
        event->ignore();
        return;
    }
    event->accept();
    // Ends a running exec() with result 0, the value of QDialog::Rejected.
    done(0);
}

QWidget* FindControl(const QWidget* dialog, int id) {
    return dialog->findChild<QWidget*>(ControlName(id), Qt::FindDirectChildrenOnly);
}

} // namespace tembrix
