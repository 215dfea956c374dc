/*
 * Builds dialogs from named templates and compares them with expectation tables in dialog units,
 * where a horizontal unit is a quarter of a base width and a vertical one an eighth of a base
 * height. Geometry tests call LayOut with one fixed pair of base units, so their pixel results do
 * not depend on the fonts installed. Tests of drawing, keys and closing go through a parameterised
 * fixture that shows the dialog and waits until it is active. The controls are reached by numeric
 * id, or by position among the labels when they have none.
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

// Expected pixels are worked out here without calling DialogUnits, so a mistake in its conversion
// cannot cancel itself out in the layout tests. std::lround takes halves away from zero: 75 units
// give 112.5 and so 113. The 6 and 13 in these two helpers must stay equal to the fields of
// ClassicUnits.
int RoundedX(int units) {
    return static_cast<int>(std::lround(units * 6 / 4.0));
}
int RoundedY(int units) {
    return static_cast<int>(std::lround(units * 13 / 8.0));
}

TEST(DialogUnits, RoundLikeMulDiv) {
    EXPECT_EQ(ClassicUnits.ToPixelsX(75), 113); // 112.5
    EXPECT_EQ(ClassicUnits.ToPixelsX(1), 2);    // 1.5
    EXPECT_EQ(ClassicUnits.ToPixelsY(7), 11);   // 11.375
    EXPECT_EQ(ClassicUnits.ToPixelsY(4), 7);    // 6.5
    // Position and size are each rounded on their own, not derived from a rounded right or bottom
    // edge: 62 gives 93, 94 gives 152.75 and so 153, 50 gives 75, and 14 gives 22.75 and so 23.
    EXPECT_EQ(ClassicUnits.ToPixels(62, 94, 50, 14), QRect(93, 153, 75, 23));
}

TEST(DialogUnits, AverageWidthOfAMonospacedFontIsItsAdvance) {
    QFont mono("DejaVu Sans Mono", 10);
    mono.setStyleHint(QFont::Monospace);
    const QFontMetrics metrics(mono);
    // Qt substitutes another font when the named one is absent, and the substitute may be
    // proportional. Unequal advances for a narrow and a wide letter reveal that, and the
    // expectation below holds only for fixed pitch.
    if (metrics.horizontalAdvance('i') != metrics.horizontalAdvance('M'))
        GTEST_SKIP() << "no fixed-pitch font installed";
    const DialogUnits units = DialogUnitsFor(mono);
    EXPECT_EQ(units.baseX, metrics.horizontalAdvance('M'));
    EXPECT_EQ(units.baseY, metrics.height());
}

TEST(DialogFont, FallsBackToTheDefaultFamilyAtTheSameSize) {
    // QFontInfo reports the font really matched, not the one asked for, so equal names mean that
    // the family is installed and no fallback can be observed.
    if (QFontInfo(QFont("MS Sans Serif")).family() == "MS Sans Serif")
        GTEST_SKIP() << "MS Sans Serif is installed here";
    const QFont font = DialogFont("MS Sans Serif", 8);
    EXPECT_EQ(font.family(), QApplication::font().family());
    EXPECT_EQ(font.pointSize(), 8);

    // The resolved default family surely exists, which makes it a usable example of a name that
    // must be kept. Size 10 also shows that the point size is not tied to the 8 used above.
    const QString installed = QFontInfo(QApplication::font()).family();
    EXPECT_EQ(DialogFont(installed, 10).family(), installed);
    EXPECT_EQ(DialogFont(installed, 10).pointSize(), 10);
}

TEST(DialogTemplate, UnknownNameGivesNothing) {
    EXPECT_EQ(LoadDialogTemplate("NO_SUCH_DIALOG"), std::nullopt);
}

struct DialogCase {
    const char* name;
    const char* caption;
    // Client size in dialog units. The Convert row has 249 + 224 = 473 across, which is 709.5
    // pixels under ClassicUnits and so 710.
    int cx, cy;
    // Decides both whether the close button hint is expected and whether close() may hide the
    // dialog.
    bool closable;
};

// What the song's preview adds to the Convert dialog's width, and moves its
// button column right by.
constexpr int PreviewOffset = 224;

const DialogCase Dialogs[] = {
    {"ABOUT_DIALOG", "TEMBRIX", 164, 113, true},
    {"DEFAULTS_DIALOG", "Preferences", 212, 130, true},
    {"TEMBRIX_DIALOG", "Convert MRC to MIDI", 249 + PreviewOffset, 140, true},
    {"TEMBRIX_STATUS_DIALOG", "Convert Status", 150, 134, false},
};

// Where each control stands, in dialog units. Unnumbered static texts are
// found by their place among the dialog's labels.
struct ControlCase {
    const char* dialog;
    // Ids are unique only within one dialog; 100, for instance, is a button in one and an edit in
    // another. With an id of 0 or more, labelIndex is ignored.
    int id; // -1: the label at `labelIndex`
    int labelIndex;
    const char* widgetClass;
    // An empty string is not the same as null here: it demands that the control starts out with no
    // text.
    const char* text; // null: text not checked here
    int x, y, cx, cy;
};

const ControlCase Controls[] = {
    {"ABOUT_DIALOG", -1, 0, "QLabel", "Tembrix: Convert Roland MRC format to Standard Midi Format", 11, 13, 138, 16},
    {"ABOUT_DIALOG", -1, 1, "QLabel", nullptr, 10, 36, 147, 8},
    {"ABOUT_DIALOG", -1, 2, "QLabel", nullptr, 34, 47, 98, 8},
    {"ABOUT_DIALOG", -1, 3, "QLabel", nullptr, 36, 63, 93, 10},
    {"ABOUT_DIALOG", 100, 0, "QPushButton", "&Ok", 62, 94, 50, 14},
    {"ABOUT_DIALOG", -1, 4, "QLabel", nullptr, 30, 80, 108, 8},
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
    {"TEMBRIX_DIALOG", 100, 0, "QListWidget", nullptr, 7, 9, 169, 98},
    {"TEMBRIX_DIALOG", 101, 0, "QLineEdit", "", 79, 110, 98, 12},
    {"TEMBRIX_DIALOG", 105, 0, "QPushButton", "...", 179, 110, 14, 12},
    {"TEMBRIX_DIALOG", -1, 0, "QLabel", "Destination Filename:", 6, 112, 71, 8},
    {"TEMBRIX_DIALOG", 102, 0, "QPushButton", "Change &Disk", 195 + PreviewOffset, 81, 50, 14},
    {"TEMBRIX_DIALOG", 103, 0, "QPushButton", "C&onvert", 195 + PreviewOffset, 109, 50, 14},
    {"TEMBRIX_DIALOG", 104, 0, "QPushButton", "&Cancel", 195 + PreviewOffset, 95, 50, 14},
    {"TEMBRIX_DIALOG", 106, 0, "QPushButton", "&Play", 195 + PreviewOffset, 53, 50, 14},
    {"TEMBRIX_DIALOG", 107, 0, "QPushButton", "&Stop", 195 + PreviewOffset, 67, 50, 14},
    {"TEMBRIX_DIALOG", 108, 0, "tembrix::PianoRollView", nullptr, 195, 9, 220, 114},
    {"TEMBRIX_DIALOG", 110, 0, "QPushButton", "Convert &All...", 195 + PreviewOffset, 123, 50, 14},
    {"TEMBRIX_STATUS_DIALOG", 110, 0, "QLabel", "", 5, 4, 140, 8},
    {"TEMBRIX_STATUS_DIALOG", 100, 0, "QLabel", "", 5, 15, 60, 8},
    {"TEMBRIX_STATUS_DIALOG", 104, 0, "QLabel", "", 5, 59, 60, 8},
    {"TEMBRIX_STATUS_DIALOG", 108, 0, "QLabel", "", 5, 103, 60, 8},
    {"TEMBRIX_STATUS_DIALOG", 109, 0, "QPushButton", "&Cancel", 50, 116, 50, 14},
};

// Gives null for a label index past the end, which the caller has to check. Only direct children
// are counted, so a label nested inside another control cannot shift the indexes. Labels that have
// ids count too, in child order.
QWidget* Locate(const TemplateDialog& dialog, const ControlCase& c) {
    if (c.id >= 0) return FindControl(&dialog, c.id);
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return c.labelIndex < labels.size() ? labels[c.labelIndex] : nullptr;
}

QString TextOf(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    // QAbstractButton covers push buttons and check boxes alike. Any other widget class yields a
    // null QString, which compares equal to an empty one, so rows for such widgets carry a null
    // text.
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return {};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DialogCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest makes a new fixture object for each test and row, so no dialog state carries over.
// The dialog member stays null until Show runs; a test that needs no window can build its own
// instead.
class EveryDialog : public ::testing::TestWithParam<DialogCase> {
protected:
    // The dialog on screen, active, so that it draws and takes keys.
    void Show() {
        dialog = std::make_unique<TemplateDialog>(GetParam().name, nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    std::unique_ptr<TemplateDialog> dialog;
};

// The template name becomes the test's suffix, so names in the table must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Templates, EveryDialog, ::testing::ValuesIn(Dialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& row) { return std::string(row.param.name); });

TEST_P(EveryDialog, HasItsCaptionFontAndSize) {
    const DialogCase& c = GetParam();
    TemplateDialog shaped(c.name, nullptr);
    // Replaces the scale taken from the dialog's own font, which varies between machines, before
    // the size is compared.
    shaped.LayOut(ClassicUnits);
    EXPECT_EQ(shaped.windowTitle(), c.caption);
    EXPECT_EQ(shaped.size(), QSize(RoundedX(c.cx), RoundedY(c.cy)));
    EXPECT_EQ(shaped.windowFlags().testFlag(Qt::WindowCloseButtonHint), c.closable);
    EXPECT_EQ(shaped.font().family(), DialogFont("MS Sans Serif", 8).family());
    EXPECT_EQ(shaped.font().pointSize(), 8);
}

TEST(TemplateLayout, EveryControlStandsWhereItsTemplateSays) {
    for (const ControlCase& c : Controls) {
        SCOPED_TRACE(std::string(c.dialog) + " control " + std::to_string(c.id) + " label " +
                     std::to_string(c.labelIndex));
        // A fresh dialog for each row keeps the rows independent of one another.
        TemplateDialog dialog(c.dialog, nullptr);
        dialog.LayOut(ClassicUnits);
        QWidget* widget = Locate(dialog, c);
        // A missing control ends the whole test at this row, since the lines below dereference the
        // pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), c.widgetClass);
        EXPECT_EQ(widget->geometry(), QRect(RoundedX(c.x), RoundedY(c.y), RoundedX(c.cx), RoundedY(c.cy)));
        if (c.text) {
            EXPECT_EQ(TextOf(widget), c.text);
        }
    }
}

TEST(TemplateLayout, OwnFontSetsTheScaleAndPositionCountsFromTheOwner) {
    QWidget owner;
    owner.setGeometry(100, 80, 600, 500);
    owner.show();
    // The owner must be on screen first, because the window system may place it elsewhere than
    // requested and the dialog's position is measured from where it really stands.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    TemplateDialog dialog("ABOUT_DIALOG", &owner);
    // LayOut is not called here, so this checks the scale that the constructor chose by itself.
    const DialogUnits units = DialogUnitsFor(dialog.font());
    EXPECT_EQ(dialog.Units().baseX, units.baseX);
    EXPECT_EQ(dialog.Units().baseY, units.baseY);
    EXPECT_EQ(FindControl(&dialog, 100)->geometry(), units.ToPixels(62, 94, 50, 14));
    // The offset of 116 by 75 units counts from the owner's client area, whose origin mapToGlobal
    // gives without the window frame.
    EXPECT_EQ(dialog.pos(), owner.mapToGlobal(QPoint(0, 0)) + QPoint(units.ToPixelsX(116), units.ToPixelsY(75)));
}

TEST(TemplateLayout, DefaultButtonsAndFocusFollowTheTemplate) {
    TemplateDialog about("ABOUT_DIALOG", nullptr);
    EXPECT_TRUE(FindControlAs<QPushButton>(&about, 100)->isDefault());

    TemplateDialog convert("TEMBRIX_DIALOG", nullptr);
    // These are all the push buttons that the table lists for this dialog.
    for (int id : {102, 103, 104, 105, 106, 107, 110})
        EXPECT_FALSE(FindControlAs<QPushButton>(&convert, id)->isDefault()) << id;
    // ClickFocus still accepts the mouse but is passed over by Tab, while StrongFocus takes both.
    EXPECT_EQ(FindControl(&convert, 100)->focusPolicy(), Qt::ClickFocus) << "the song list has no tab stop";
    EXPECT_EQ(FindControl(&convert, 101)->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(FindControl(&convert, 108)->focusPolicy(), Qt::NoFocus) << "the preview takes no input";
    EXPECT_EQ(FindControl(&convert, 99), nullptr);
}

TEST(TemplateLayout, TabOrderIsTemplateOrder) {
    TemplateDialog dialog("DEFAULTS_DIALOG", nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Starts from a known control, so the result does not rest on which one gets the initial
    // focus.
    FindControl(&dialog, 100)->setFocus();
    std::vector<int> order;
    for (int i = 0; i < 10; ++i) {
        // The id is recorded before Tab is pressed, so the first entry is the starting control. A
        // widget without the property would show up as 0.
        order.push_back(QApplication::focusWidget()->property("controlId").toInt());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Cancel (103) comes before Ok (102), and the labels, which take no focus, do not appear.
    EXPECT_EQ(order, (std::vector<int>{100, 101, 104, 105, 106, 107, 108, 109, 103, 102}));
}

TEST_P(EveryDialog, SurfacesTextsAndButtonsAreGreyEditsAndListsWhite) {
    Show();
    // The image is taken of the dialog itself, so a direct child's geometry can index it without
    // conversion, as long as the device pixel ratio is 1.
    const QImage drawn = dialog->grab().toImage();

    EXPECT_EQ(drawn.pixelColor(1, 1), DialogGrey);
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        EXPECT_TRUE(label->autoFillBackground());
        // QRect::bottomRight is the last pixel inside the rectangle, so this samples the label's
        // own background and not its neighbour.
        EXPECT_EQ(drawn.pixelColor(label->geometry().bottomRight()), DialogGrey) << label->text().toStdString();
    }
    // A style may paint bevels and shading over a button, so the palette role is compared instead
    // of a pixel.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        EXPECT_EQ(button->palette().color(QPalette::Button), DialogGrey) << button->text().toStdString();
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        EXPECT_EQ(drawn.pixelColor(box->geometry().bottomRight()), DialogGrey) << box->text().toStdString();

    // Dialogs without such fields leave this list empty, and the loop below then checks nothing.
    QList<QWidget*> fields;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) fields << edit;
    for (QListWidget* list : dialog->findChildren<QListWidget*>()) fields << list;
    for (PianoRollView* preview : dialog->findChildren<PianoRollView*>()) fields << preview;
    for (QWidget* field : fields) {
        // Four pixels in from each side gets past the frame, and the lower right corner lies away
        // from where text begins.
        const QRect inside = field->geometry().adjusted(4, 4, -4, -4);
        EXPECT_EQ(drawn.pixelColor(inside.bottomRight()), QColor(Qt::white)) << field->objectName().toStdString();
    }
}

// The darkest pixel within `area` of `image`.
int DarkestLightness(const QImage& image, const QRect& area) {
    // 255 is the highest lightness, so an empty area reports white and fails a readability check
    // instead of passing it.
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, image.pixelColor(x, y).lightness());
    return darkest;
}

TEST_P(EveryDialog, DisabledTextsStayReadableOnTheGrey) {
    Show();
    // Disabling the dialog disables its children too, so every control is drawn in its disabled
    // colours.
    dialog->setEnabled(false);
    const QImage drawn = dialog->grab().toImage();
    // Windows drew grey text (128, 128, 128) with a white etch; what matters
    // is that the text stands clear of the 192 of the surface.
    const int readable = DialogGrey.lightness() - 48;
    int texts = 0;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        // The status dialog's labels start out empty and would have no dark pixel to find.
        if (label->text().isEmpty()) continue;
        ++texts;
        // With a surface of 192 the limit is 144, so text at 128 passes and text at 160 would not.
        EXPECT_LE(DarkestLightness(drawn, label->geometry()), readable) << label->text().toStdString();
        EXPECT_EQ(drawn.pixelColor(label->geometry().bottomRight()), DialogGrey) << "the rule stays";
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        ++texts;
        // The inset leaves out the button's border, whose dark edge could meet the limit even if
        // the caption were invisible.
        const QRect inside = button->geometry().adjusted(4, 4, -4, -4);
        EXPECT_LE(DarkestLightness(drawn, inside), readable) << button->text().toStdString();
    }
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        ++texts;
        // Its text alone: the box beside it has dark edges of its own.
        QStyleOptionButton option;
        // initFrom copies the state, rectangle and font metrics but not the caption, which is set
        // separately.
        option.initFrom(box);
        option.text = box->text();
        const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        // The style answers in the check box's own coordinates, so the rectangle is moved by its
        // position to match the dialog's image.
        EXPECT_LE(DarkestLightness(drawn, text.translated(box->pos())), readable) << box->text().toStdString();
    }
    // Guards against passing with nothing examined. The status dialog still counts its Cancel
    // button.
    EXPECT_GT(texts, 0);
}

TEST_P(EveryDialog, CloseEndsItWithZeroUnlessItHasNoSystemMenu) {
    const bool closable = GetParam().closable;
    Show();
    // A marker that is neither Rejected (0) nor Accepted (1), so an untouched result can be told
    // from one set by closing.
    dialog->setResult(7);

    // A plain QDialog rejects itself on Escape, so staying visible shows that the default handling
    // is overridden.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible()) << "Escape is not a command of these dialogs";

    dialog->close();
    EXPECT_EQ(dialog->isVisible(), !closable);
    // A dialog that refuses to close must also keep its result: the status dialog stays visible
    // with 7, while the others are hidden with 0.
    EXPECT_EQ(dialog->result(), closable ? 0 : 7);
}

} // namespace
} // namespace tembrix
