/*
 * Builds each dialog from its named template and compares the result with tables of expected
 * captions, positions, texts and classes, then checks colours, focus order and closing. The tables
 * hold dialog units, and RoundedX and RoundedY turn them into pixels on their own, so the
 * conversion under test is not compared with itself. Tests of table geometry lay out with
 * ClassicUnits and do not depend on the fonts of the machine. Tests that read pixels or send keys
 * show the dialog and wait for the window system first. The TEST_P cases run once per row of
 * Dialogs, while Controls is walked in a loop by one test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "dialog_colouring.h"
#include "dialog_units.h"
#include "piano_roll_view.h"
#include "template_dialog.h"

namespace tembrix {
namespace {

// The metrics of 8-point MS Sans Serif on a 96 dpi screen; odd on purpose,
// so every conversion has to round.
const DialogUnits ClassicUnits{6, 13};

int RoundedX(int units) {
    return static_cast<int>(std::lround(units * 6 / 4.0));
}
// Heights count in eighths of the base height, so 7 units give 11.375 and round down to 11, while
// 4 units give 6.5 and round up to 7.
int RoundedY(int units) {
    return static_cast<int>(std::lround(units * 13 / 8.0));
}

TEST(DialogUnits, RoundLikeMulDiv) {
    EXPECT_EQ(ClassicUnits.ToPixelsX(75), 113); // 112.5
    EXPECT_EQ(ClassicUnits.ToPixelsX(1), 2);    // 1.5
    EXPECT_EQ(ClassicUnits.ToPixelsY(7), 11);   // 11.375
    EXPECT_EQ(ClassicUnits.ToPixelsY(4), 7);    // 6.5
    // Each of the four numbers is converted and rounded by itself: 62 to 93, 94 from 152.75 to
    // 153, 50 to 75, and 14 from 22.75 to 23.
    EXPECT_EQ(ClassicUnits.ToPixels(62, 94, 50, 14), QRect(93, 153, 75, 23));
}

TEST(DialogUnits, AverageWidthOfAMonospacedFontIsItsAdvance) {
    QFont mono("DejaVu Sans Mono", 10);
    mono.setStyleHint(QFont::Monospace);
    const QFontMetrics metrics(mono);
    // Equal widths for a narrow and a wide letter show that the font really matched has a fixed
    // pitch. With a proportional font the average width need not equal the advance of one letter,
    // so the test has nothing to compare.
    if (metrics.horizontalAdvance('i') != metrics.horizontalAdvance('M'))
        GTEST_SKIP() << "no fixed-pitch font installed";
    const DialogUnits units = DialogUnitsFor(mono);
    EXPECT_EQ(units.baseX, metrics.horizontalAdvance('M'));
    EXPECT_EQ(units.baseY, metrics.height());
}

TEST(DialogFont, FallsBackToTheDefaultFamilyAtTheSameSize) {
    // QFontInfo tells which family was really matched, not the one asked for, so this is true only
    // where the font is present and no fallback would happen.
    if (QFontInfo(QFont("MS Sans Serif")).family() == "MS Sans Serif")
        GTEST_SKIP() << "MS Sans Serif is installed here";
    const QFont font = DialogFont("MS Sans Serif", 8);
    EXPECT_EQ(font.family(), QApplication::font().family());
    EXPECT_EQ(font.pointSize(), 8);

    // Resolving the default font gives a family this machine has, so the second half tests the
    // path without fallback on any machine. Its size of 10 also shows that the size comes from the
    // argument.
    const QString installed = QFontInfo(QApplication::font()).family();
    EXPECT_EQ(DialogFont(installed, 10).family(), installed);
    EXPECT_EQ(DialogFont(installed, 10).pointSize(), 10);
}

TEST(DialogTemplate, UnknownNameGivesNothing) {
    EXPECT_EQ(LoadDialogTemplate("NO_SUCH_DIALOG"), std::nullopt);
}

// The expected frame of one dialog, with `cx` and `cy` in dialog units. `closable` stands both for
// the close button in the window flags and for whether close() is obeyed.
struct DialogCase {
    const char* name;
    const char* caption;
    int cx, cy;
    bool closable;
};

const DialogCase Dialogs[] = {
    {"ABOUT_DIALOG", "TEMBRIX", 164, 113, true},
    {"DEFAULTS_DIALOG", "Preferences", 212, 130, true},
    {"TEMBRIX_DIALOG", "Convert MRC to MIDI", 478, 140, true},
    {"TEMBRIX_STATUS_DIALOG", "Convert Status", 150, 134, false},
};

// Where each control stands, in dialog units. Unnumbered static texts are
// found by their place among the dialog's labels.
struct ControlCase {
    const char* dialog;
    // Zero and above is looked up as a control id; a negative value makes Locate use `labelIndex`
    // instead, which is otherwise read only for the failure trace.
    int id; // -1: the label at `labelIndex`
    int labelIndex;
    const char* widgetClass;
    const char* text; // null: text not checked here
    int x, y, cx, cy;
};

// `labelIndex` counts labels alone, so the last label of ABOUT_DIALOG is number 4 although a
// button is listed before it. Under ClassicUnits that button's row, 57, 94, 50, 14, must come out
// at 86, 153 with a size of 75 by 23.
const ControlCase Controls[] = {
    {"ABOUT_DIALOG", -1, 0, "QLabel", "Tembrix: Convert Roland MRC format to Standard Midi Format", 6, 13, 152, 16},
    {"ABOUT_DIALOG", -1, 1, "QLabel", nullptr, 6, 36, 152, 8},
    {"ABOUT_DIALOG", -1, 2, "QLabel", nullptr, 6, 47, 152, 8},
    {"ABOUT_DIALOG", -1, 3, "QLabel", nullptr, 6, 63, 152, 10},
    {"ABOUT_DIALOG", 100, 0, "QPushButton", "&Ok", 57, 94, 50, 14},
    {"ABOUT_DIALOG", -1, 4, "QLabel", nullptr, 6, 80, 152, 8},
    {"DEFAULTS_DIALOG", 100, 0, "QLineEdit", "", 75, 7, 16, 12},
    {"DEFAULTS_DIALOG", 101, 0, "QLineEdit", "", 74, 26, 134, 12},
    {"DEFAULTS_DIALOG", 104, 0, "QLineEdit", "", 74, 45, 82, 12},
    {"DEFAULTS_DIALOG", 105, 0, "QPushButton", "&Browse...", 158, 44, 50, 14},
    {"DEFAULTS_DIALOG", 106, 0, "QCheckBox", "&Format 0: one track, for hardware players", 8, 63, 200, 10},
    {"DEFAULTS_DIALOG", 107, 0, "QCheckBox", "&Title: first track named after the song", 8, 76, 200, 10},
    {"DEFAULTS_DIALOG", 108, 0, "QLineEdit", "", 74, 92, 82, 12},
    {"DEFAULTS_DIALOG", 109, 0, "QPushButton", "Bro&wse...", 158, 91, 50, 14},
    {"DEFAULTS_DIALOG", 103, 0, "QPushButton", "&Cancel", 108, 111, 50, 14},
    {"DEFAULTS_DIALOG", 102, 0, "QPushButton", "&Ok", 158, 111, 50, 14},
    {"DEFAULTS_DIALOG", -1, 0, "QLabel", "Floppy Drive Letter:", 8, 9, 67, 8},
    {"DEFAULTS_DIALOG", -1, 1, "QLabel", "Default File Path:", 15, 28, 57, 8},
    {"DEFAULTS_DIALOG", -1, 2, "QLabel", "Drive Location:", 20, 47, 52, 8},
    {"DEFAULTS_DIALOG", -1, 3, "QLabel", "Sound Font:", 31, 94, 41, 8},
    {"TEMBRIX_DIALOG", 100, 0, "QListWidget", nullptr, 7, 9, 169, 106},
    {"TEMBRIX_DIALOG", 101, 0, "QLineEdit", "", 79, 118, 98, 12},
    {"TEMBRIX_DIALOG", 105, 0, "QPushButton", "...", 179, 118, 14, 12},
    {"TEMBRIX_DIALOG", -1, 0, "QLabel", "Destination Filename:", 6, 120, 71, 8},
    {"TEMBRIX_DIALOG", 106, 0, "QPushButton", "&Play", 421, 9, 50, 14},
    {"TEMBRIX_DIALOG", 107, 0, "QPushButton", "&Stop", 421, 31, 50, 14},
    {"TEMBRIX_DIALOG", 102, 0, "QPushButton", "Change &Disk", 421, 53, 50, 14},
    {"TEMBRIX_DIALOG", 104, 0, "QPushButton", "&Cancel", 421, 74, 50, 14},
    {"TEMBRIX_DIALOG", 103, 0, "QPushButton", "C&onvert", 421, 96, 50, 14},
    {"TEMBRIX_DIALOG", 110, 0, "QPushButton", "Convert &All...", 421, 117, 50, 14},
    {"TEMBRIX_DIALOG", 108, 0, "tembrix::PianoRollView", nullptr, 195, 9, 220, 122},
    {"TEMBRIX_STATUS_DIALOG", 110, 0, "QLabel", "", 5, 4, 140, 8},
    {"TEMBRIX_STATUS_DIALOG", 100, 0, "QLabel", "", 5, 15, 60, 8},
    {"TEMBRIX_STATUS_DIALOG", 104, 0, "QLabel", "", 5, 59, 60, 8},
    {"TEMBRIX_STATUS_DIALOG", 108, 0, "QLabel", "", 5, 103, 60, 8},
    {"TEMBRIX_STATUS_DIALOG", 109, 0, "QPushButton", "&Cancel", 50, 116, 50, 14},
};

QWidget* Locate(const TemplateDialog& dialog, const ControlCase& c) {
    // Labels that have an id, as in the status dialog, are found here like any other control and
    // need no index.
    if (c.id >= 0) return FindControl(&dialog, c.id);
    // The order is that of the dialog's child list, which `labelIndex` relies on. Searching direct
    // children only keeps labels nested inside other controls from shifting the count.
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // An index past the end gives null, which the caller must check before using the widget.
    return c.labelIndex < labels.size() ? labels[c.labelIndex] : nullptr;
}

QString TextOf(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    // QAbstractButton covers both push buttons and check boxes. Lists and the piano roll match
    // none of the casts and give an empty string, so their rows in Controls leave the text null.
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return {};
}

// GoogleTest finds this by the namespace of its argument, so it has to stay beside DialogCase;
// without it a failing row would be printed as raw bytes.
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryDialog : public ::testing::TestWithParam<DialogCase> {
protected:
    // The dialog on screen, active, so that it draws and takes keys.
    void Show() {
        // The dialog is made here and not in the fixture's constructor, so a test can look at its
        // parameter first or do without a shown dialog altogether.
        dialog = std::make_unique<TemplateDialog>(GetParam().name, nullptr);
        dialog->show();
        // Activation arrives from the window system some time after show(). Keys sent or focus
        // read before that could miss the dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Null until Show() has run. GoogleTest makes a new fixture for each test, so no dialog
    // carries over from one row to the next.
    std::unique_ptr<TemplateDialog> dialog;
};

// The row's name becomes the end of the test's name, so names in Dialogs must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Templates, EveryDialog, ::testing::ValuesIn(Dialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& row) { return std::string(row.param.name); });

TEST_P(EveryDialog, HasItsCaptionFontAndSize) {
    const DialogCase& c = GetParam();
    TemplateDialog shaped(c.name, nullptr);
    // Laying out again with fixed units replaces the scale taken from the dialog's own font.
    // ABOUT_DIALOG, 164 by 113 units, must then be 246 by 184 pixels, the height rounded from
    // 183.625.
    shaped.LayOut(ClassicUnits);
    EXPECT_EQ(shaped.windowTitle(), c.caption);
    EXPECT_EQ(shaped.size(), QSize(RoundedX(c.cx), RoundedY(c.cy)));
    EXPECT_EQ(shaped.windowFlags().testFlag(Qt::WindowCloseButtonHint), c.closable);
    // The expected family goes through DialogFont as well, because the name in the template may
    // have been replaced by the default family.
    EXPECT_EQ(shaped.font().family(), DialogFont("MS Sans Serif", 8).family());
    EXPECT_EQ(shaped.font().pointSize(), 8);
}

TEST(TemplateLayout, EveryControlStandsWhereItsTemplateSays) {
    for (const ControlCase& c : Controls) {
        // All rows share one test, so the trace is what tells a reader which row failed.
        SCOPED_TRACE(std::string(c.dialog) + " control " + std::to_string(c.id) + " label " +
                     std::to_string(c.labelIndex));
        // Each row gets a new dialog, so rows do not depend on one another.
        TemplateDialog dialog(c.dialog, nullptr);
        dialog.LayOut(ClassicUnits);
        QWidget* widget = Locate(dialog, c);
        // The checks below dereference the widget. A control that is not found therefore ends the
        // whole test, and the rows after it are not tried.
        ASSERT_NE(widget, nullptr);
        // The name comes from Qt's meta-object and includes the namespace, which is why the table
        // writes tembrix::PianoRollView in full. It is the exact class; a base class would not
        // match.
        EXPECT_STREQ(widget->metaObject()->className(), c.widgetClass);
        // Width and height are rounded from their own units and not from the far edge: a label at
        // x 15 with width 57 starts at 23, from 22.5, and is 86 wide, from 85.5.
        EXPECT_EQ(widget->geometry(), QRect(RoundedX(c.x), RoundedY(c.y), RoundedX(c.cx), RoundedY(c.cy)));
        if (c.text) {
            EXPECT_EQ(TextOf(widget), c.text);
        }
    }
}

// Returns a reference into `dialog.controls`, so the template must outlive it. An unknown id
// records a failure and yields a static blank entry, which lets the caller go on comparing with a
// valid reference.
const ControlTemplate& ControlOf(const DialogTemplate& dialog, int id) {
    static const ControlTemplate none;
    for (const ControlTemplate& control : dialog.controls)
        if (control.id == id) return control;
    ADD_FAILURE() << "no control " << id;
    return none;
}

// The buttons stand in one column beside the picture, from the list's top
// to the picture's bottom, evenly spread and apart; the margins match.
TEST(TemplateLayout, TheConvertDialogsButtonColumnLinesUpWithTheListAndThePicture) {
    // The template itself is measured, in dialog units, so no pixel rounding blurs the comparisons
    // below. The copy must stay alive, as the references and the pointers in `column` point into
    // it.
    const DialogTemplate dialog = *LoadDialogTemplate("TEMBRIX_DIALOG");
    const ControlTemplate& list = ControlOf(dialog, 100);
    const ControlTemplate& edit = ControlOf(dialog, 101);
    const ControlTemplate& picture = ControlOf(dialog, 108);
    std::vector<const ControlTemplate*> column;
    // Only buttons that start to the right of the picture's x of 195 belong to the column. This
    // leaves out the small "..." button at 179.
    for (const ControlTemplate& control : dialog.controls)
        if (control.kind == "button" && control.x > picture.x) column.push_back(&control);
    // Template order is not taken to be top to bottom; the gaps below make sense only between
    // neighbours.
    std::sort(column.begin(), column.end(), [](auto* a, auto* b) { return a->y < b->y; });
    // A fatal check, because front() and back() below need a filled column.
    ASSERT_EQ(column.size(), 6u);
    EXPECT_EQ(column.front()->y, list.y);
    // By the table, the last button ends at 117 + 14 = 131 and the picture at 9 + 122 = 131.
    EXPECT_EQ(column.back()->y + column.back()->cy, picture.y + picture.cy);
    EXPECT_EQ(picture.y + picture.cy, edit.y + edit.cy + 1) << "the picture ends with the destination row";
    EXPECT_GE(column.front()->x, picture.x + picture.cx + 4);
    // In numbers, 478 - (421 + 50) leaves 7 on the right, the x of the list.
    EXPECT_EQ(dialog.cx - (column.front()->x + column.front()->cx), list.x) << "right margin as the left";
    EXPECT_EQ(dialog.cy - (picture.y + picture.cy), list.y) << "bottom margin as the top";
    // The starting values lie outside the possible gaps, so the first gap replaces both.
    int narrowest = 1000, widest = 0;
    for (std::size_t i = 1; i < column.size(); ++i) {
        EXPECT_EQ(column[i]->x, column.front()->x);
        EXPECT_EQ(column[i]->cx, column.front()->cx);
        const int gap = column[i]->y - (column[i - 1]->y + column[i - 1]->cy);
        narrowest = std::min(narrowest, gap);
        widest = std::max(widest, gap);
    }
    EXPECT_GE(narrowest, 4) << "buttons do not touch";
    // Six buttons of height 14 in a span of 122 leave 38 units for five gaps, which cannot be
    // equal whole numbers. The table's gaps are 8, 8, 7, 8 and 7, hence the allowance of 1.
    EXPECT_LE(widest - narrowest, 1) << "evenly spread";
}

// Where the dark pixels of `widget` begin and end across, in its dialog's coordinates.
std::pair<int, int> InkAcross(QWidget* widget) {
    // The widget is drawn alone, so x in this image counts from the widget's own left edge until
    // its position is added at the end.
    const QImage image = widget->grab().toImage();
    // The first dark pixel sets both ends. If there is none, left stays greater than right, which
    // the caller tests for before taking a middle.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {widget->x() + left, widget->x() + right};
}

// Each line of the About box, and its button, is drawn about the box's middle.
TEST(TemplateLayout, TheAboutBoxsLinesAreDrawnCentred) {
    TemplateDialog about("ABOUT_DIALOG", nullptr);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const double middle = about.width() / 2.0;
    std::vector<QWidget*> centred;
    for (QLabel* label : about.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) centred.push_back(label);
    // Guards the loop below against passing because labels were missing.
    ASSERT_EQ(centred.size(), 5u);
    for (QWidget* widget : centred) {
        const auto [left, right] = InkAcross(widget);
        ASSERT_LT(left, right) << TextOf(widget).toStdString();
        // The ink is measured and not the label's rectangle, since a centred rectangle can still
        // hold text drawn to one side. Two pixels allow for uneven letter edges.
        EXPECT_NEAR((left + right) / 2.0, middle, 2.0) << TextOf(widget).toStdString();
    }
    QWidget* ok = FindControl(&about, 100);
    // QRect::center() works on whole pixel indices: a button at 86 with width 75 gives 123, while
    // its true middle is 123.5.
    EXPECT_NEAR(ok->geometry().center().x() + 0.5, middle, 1.0);
}

TEST(TemplateLayout, OwnFontSetsTheScaleAndPositionCountsFromTheOwner) {
    QWidget owner;
    owner.setGeometry(100, 80, 600, 500);
    // The owner is shown before the dialog is built, so that its place on the screen is settled
    // when the dialog takes its position from it.
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    TemplateDialog dialog("ABOUT_DIALOG", &owner);
    // LayOut is not called here, so the scale must be the one the constructor took from the
    // dialog's font.
    const DialogUnits units = DialogUnitsFor(dialog.font());
    EXPECT_EQ(dialog.Units().baseX, units.baseX);
    EXPECT_EQ(dialog.Units().baseY, units.baseY);
    EXPECT_EQ(FindControl(&dialog, 100)->geometry(), units.ToPixels(57, 94, 50, 14));
    // The offset of 116 by 75 units counts from the owner's client corner, not its frame, and is
    // scaled by the dialog's units, whatever font the owner has.
    EXPECT_EQ(dialog.pos(), owner.mapToGlobal(QPoint(0, 0)) + QPoint(units.ToPixelsX(116), units.ToPixelsY(75)));
}

TEST(TemplateLayout, DefaultButtonsAndFocusFollowTheTemplate) {
    TemplateDialog about("ABOUT_DIALOG", nullptr);
    EXPECT_TRUE(FindControlAs<QPushButton>(&about, 100)->isDefault());

    TemplateDialog convert("TEMBRIX_DIALOG", nullptr);
    // These are all the push buttons of the Convert dialog, so none of them may answer Enter as
    // the default.
    for (int id : {102, 103, 104, 105, 106, 107, 110})
        EXPECT_FALSE(FindControlAs<QPushButton>(&convert, id)->isDefault()) << id;
    // ClickFocus lets the mouse give focus while Tab passes the control by; StrongFocus, expected
    // of the edit field below, accepts both.
    EXPECT_EQ(FindControl(&convert, 100)->focusPolicy(), Qt::ClickFocus) << "the song list has no tab stop";
    EXPECT_EQ(FindControl(&convert, 101)->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(FindControl(&convert, 108)->focusPolicy(), Qt::NoFocus) << "the preview takes no input";
    EXPECT_EQ(FindControl(&convert, 99), nullptr);
}

TEST(TemplateLayout, TabOrderIsTemplateOrder) {
    TemplateDialog dialog("DEFAULTS_DIALOG", nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Starting from a known control makes the recorded order independent of where focus begins.
    FindControl(&dialog, 100)->setFocus();
    std::vector<int> order;
    for (int i = 0; i < 10; ++i) {
        // The focused control is noted before Tab moves on. focusWidget() is null while no window
        // of the program is active, which the wait above rules out.
        order.push_back(QApplication::focusWidget()->property("controlId").toInt());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The ids are not in rising order at the end: 103 comes before 102, as in the template, so
    // sorting by id would fail here.
    EXPECT_EQ(order, (std::vector<int>{100, 101, 104, 105, 106, 107, 108, 109, 103, 102}));
}

TEST_P(EveryDialog, SurfacesTextsAndButtonsAreGreyEditsAndListsWhite) {
    Show();
    const QImage drawn = dialog->grab().toImage();

    EXPECT_EQ(drawn.pixelColor(1, 1), DialogGrey);
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        EXPECT_TRUE(label->autoFillBackground());
        // bottomRight() is the last pixel inside the label, a corner taken to be free of text.
        // Geometry can index the picture directly because it counts from the dialog's corner.
        EXPECT_EQ(drawn.pixelColor(label->geometry().bottomRight()), DialogGrey) << label->text().toStdString();
    }
    // Buttons are judged by their palette, since the style draws edges and shading over the plain
    // colour.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        EXPECT_EQ(button->palette().color(QPalette::Button), DialogGrey) << button->text().toStdString();
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        EXPECT_EQ(drawn.pixelColor(box->geometry().bottomRight()), DialogGrey) << box->text().toStdString();

    QList<QWidget*> fields;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) fields << edit;
    for (QListWidget* list : dialog->findChildren<QListWidget*>()) fields << list;
    for (PianoRollView* preview : dialog->findChildren<PianoRollView*>()) fields << preview;
    for (QWidget* field : fields) {
        // Four pixels in from each side gets past the frame, so the corner sampled is the field's
        // own background.
        const QRect inside = field->geometry().adjusted(4, 4, -4, -4);
        EXPECT_EQ(drawn.pixelColor(inside.bottomRight()), QColor(Qt::white)) << field->objectName().toStdString();
    }
}

// The darkest pixel within `area` of `image`.
int DarkestLightness(const QImage& image, const QRect& area) {
    // Starting at the lightest value means that an area without pixels reports 255 and cannot pass
    // for readable text.
    int darkest = 255;
    // QRect's bottom and right are themselves inside the rectangle, so both loops include them.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, image.pixelColor(x, y).lightness());
    return darkest;
}

TEST_P(EveryDialog, DisabledTextsStayReadableOnTheGrey) {
    Show();
    // Disabling the dialog disables its children too, so one picture shows every text in its
    // disabled state.
    dialog->setEnabled(false);
    const QImage drawn = dialog->grab().toImage();
    // Windows drew grey text (128, 128, 128) with a white etch; what matters
    // is that the text stands clear of the 192 of the surface.
    const int readable = DialogGrey.lightness() - 48;
    // Counts the texts really examined, so that a dialog yielding none fails at the end instead of
    // passing unseen.
    int texts = 0;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        ++texts;
        // With a surface of 192 the limit is 144: text drawn at 128 passes, and a label showing
        // bare surface does not.
        EXPECT_LE(DarkestLightness(drawn, label->geometry()), readable) << label->text().toStdString();
        EXPECT_EQ(drawn.pixelColor(label->geometry().bottomRight()), DialogGrey) << "the rule stays";
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        ++texts;
        // Without the inset, the button's dark edges would count as text and hide a caption that
        // is too pale.
        const QRect inside = button->geometry().adjusted(4, 4, -4, -4);
        EXPECT_LE(DarkestLightness(drawn, inside), readable) << button->text().toStdString();
    }
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        ++texts;
        // Its text alone: the box beside it has dark edges of its own.
        QStyleOptionButton option;
        // initFrom copies the general widget state, such as enabled and the rectangle, but not the
        // caption, which is set separately.
        option.initFrom(box);
        option.text = box->text();
        const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        // The style answers in the check box's own coordinates; adding the box's position turns
        // them into those of the dialog's picture.
        EXPECT_LE(DarkestLightness(drawn, text.translated(box->pos())), readable) << box->text().toStdString();
    }
    EXPECT_GT(texts, 0);
}

TEST_P(EveryDialog, CloseEndsItWithZeroUnlessItHasNoSystemMenu) {
    const bool closable = GetParam().closable;
    Show();
    // A result other than 0 makes it visible whether closing wrote one.
    dialog->setResult(7);

    // QDialog by itself rejects on Escape, so the dialog has to hold the key back to stay open.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible()) << "Escape is not a command of these dialogs";

    dialog->close();
    // A dialog without a close button ignores close() altogether: it stays visible and keeps its
    // 7.
    EXPECT_EQ(dialog->isVisible(), !closable);
    EXPECT_EQ(dialog->result(), closable ? 0 : 7);
}

} // namespace
} // namespace tembrix
