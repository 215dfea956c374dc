/*
 * Drives the main window through its menu commands, dialogs, raising of windows and ways of ending
 * the program. Commands that open a modal dialog block until it closes, so the tests queue their
 * checks on a zero timer first and let them run inside the dialog's event loop. Tests that touch
 * the settings create a ScratchProfile and then call LoadSettings before making the window.
 * RaiseLog replaces the function that raises windows, so stacking is checked as a list of calls
 * and not on the screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "about_dialog.h"
#include "convert_dialog.h"
#include "main_window.h"
#include "message_box.h"
#include "preferences_dialog.h"
#include "scratch_profile.h"
#include "status_dialog.h"
#include "window_stacking.h"

namespace tembrix {
namespace {

using testing::ScratchProfile;

struct MenuItem {
    int id;
    QString text;
};

// Checks what holds for every item while collecting it, so each menu only needs its list of ids
// and texts compared. The id is the number stored in the action's data.
std::vector<MenuItem> ItemsOf(const QMenu* menu) {
    std::vector<MenuItem> items;
    for (const QAction* action : menu->actions()) {
        EXPECT_FALSE(action->isSeparator());
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isCheckable());
        EXPECT_TRUE(action->shortcut().isEmpty()) << "no accelerators";
        items.push_back({action->data().toInt(), action->text()});
    }
    return items;
}

// Needed by EXPECT_EQ on the vectors of items, and found through the namespace of MenuItem.
bool operator==(const MenuItem& a, const MenuItem& b) {
    return a.id == b.id && a.text == b.text;
}

TEST(MainWindow, HasItsCaptionIconAndMenu) {
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), "Tembrix File Converter");
    EXPECT_EQ(window.objectName(), "tembrix_main_window");
    EXPECT_FALSE(window.windowIcon().pixmap(32, 32).isNull());

    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Convert");
    EXPECT_EQ(ItemsOf(menus[0]->menu()),
              (std::vector<MenuItem>{{100, "&About Tembrix..."}, {101, "&Preferences..."}, {102, "E&xit Tembrix"}}));
    EXPECT_EQ(ItemsOf(menus[1]->menu()), (std::vector<MenuItem>{{103, "Convert M&RC to MIDI"}}));
    // The command numbers run on from one menu to the next, and 104 is the first without an
    // action.
    for (int id = 100; id <= 103; ++id) EXPECT_EQ(window.CommandAction(id)->data().toInt(), id);
    EXPECT_EQ(window.CommandAction(104), nullptr);
}

TEST(MainWindow, ClientAreaIsEmptyAndWhite) {
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* client = window.centralWidget();
    EXPECT_TRUE(client->children().isEmpty());
    const QImage image = client->grab().toImage();
    // Two opposite corners and the middle are sampled; the last pixel lies at width - 1 and height
    // - 1.
    for (QPoint point :
         {QPoint(0, 0), QPoint(image.width() / 2, image.height() / 2), QPoint(image.width() - 1, image.height() - 1)})
        EXPECT_EQ(image.pixelColor(point), QColor(Qt::white));
}

TEST(Program, IsNamedTembrixWhereAWindowHasNoCaptionOfItsOwn) {
    // The platform shows the display name as the caption of a message box
    // without one, such as the missing-disk box.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Tembrix");
    // Only the fallback: a display name of its own would be appended to every
    // other window's caption on X.
    EXPECT_EQ(QCoreApplication::applicationName(), "Tembrix");
}

// Calls `whileOpen` with the modal dialog once it is up, then closes it.
void WhenModal(std::function<void(QWidget*)> whileOpen) {
    // Must be called before the command that opens the dialog, as that call does not return while
    // the dialog is open. The callback is copied into the timer because this function has returned
    // by the time it fires.
    QTimer::singleShot(0, [whileOpen] {
        QWidget* modal = QApplication::activeModalWidget();
        // `whileOpen` also runs when no dialog came up and is then given null, so it has to allow
        // for that.
        whileOpen(modal);
        // Closing ends the dialog's event loop, which lets the blocked command return to the test.
        if (modal) modal->close();
    });
}

TEST(MainWindow, AboutAndPreferencesRunModallyOwnedByTheWindow) {
    ScratchProfile profile;
    LoadSettings();
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    bool sawAbout = false;
    // The flag is set only for the right type of dialog with the right parent; with no dialog the
    // cast gives null and the flag stays false.
    WhenModal(
        [&](QWidget* modal) { sawAbout = qobject_cast<AboutDialog*>(modal) && modal->parentWidget() == &window; });
    window.CommandAction(AboutCommand)->trigger();
    EXPECT_TRUE(sawAbout);

    QString shownPath;
    WhenModal([&](QWidget* modal) {
        if (qobject_cast<PreferencesDialog*>(modal) && modal->parentWidget() == &window)
            shownPath = FindControlAs<QLineEdit>(modal, PreferencesDialog::PathField)->text();
    });
    window.CommandAction(PreferencesCommand)->trigger();
    EXPECT_EQ(shownPath, "tembrix.mid") << "settings were loaded before the dialog opened";

    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(profile.Exists()) << "closing the dialogs saves nothing";
}

// Notes the windows raised, in order, instead of raising them.
struct RaiseLog {
    // The raiser holds a pointer to this object, so a RaiseLog must stay where it was made and
    // must not be copied.
    RaiseLog() : previous(SetWindowRaiser([this](QWidget* window) { raised.push_back(window); })) {}
    // Puts the former raiser back, so that nothing calls into a log that is gone.
    ~RaiseLog() { SetWindowRaiser(previous); }

    WindowRaiser previous;
    std::vector<QWidget*> raised;
};

TEST(MainWindow, ActivationRaisesTheWindowAndThenTheDialogsItOwnsAboveIt) {
    ScratchProfile profile;
    LoadSettings();
    // Takes message boxes and does nothing, so that the Convert command does not stop at one
    // waiting for an answer.
    ScopedMessageBoxHandler noDisk([](const MessageBoxRequest&) {});
    MainWindow window;
    window.SetConvertCommand(RunConvertDialog);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (const int command : {AboutCommand, PreferencesCommand, ConvertCommand}) {
        SCOPED_TRACE(command);
        RaiseLog log;
        QWidget* modal = nullptr;
        WhenModal([&](QWidget* open) {
            modal = open;
            // The signal is sent by hand, since real activation depends on the window manager and
            // its timing.
            emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        });
        window.RunCommand(command);
        ASSERT_NE(modal, nullptr);
        // Order matters: the window raised last ends on top, so the owner must come first. `modal`
        // is compared only as an address, as the dialog may be gone by now.
        EXPECT_EQ(log.raised, (std::vector<QWidget*>{&window, modal}));
    }

    RaiseLog log;
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(log.raised.empty()) << "only activation raises";
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(log.raised, std::vector<QWidget*>{&window}) << "no dialog open";
}

TEST(WindowStacking, OwnersGoBelowWhatTheyOwnAndHiddenWindowsStayPut) {
    MainWindow window;
    window.show();
    TemplateDialog convert("TEMBRIX_DIALOG", &window);
    convert.show();
    // Owned by the window but not shown, so it must be absent from the list below.
    TemplateDialog hidden("ABOUT_DIALOG", &window);
    StopSource stop;
    // Its owner is the Convert dialog and not the window, so raising has to follow ownership more
    // than one level down.
    StatusDialog status(&convert, stop);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));

    RaiseLog log;
    RaiseWithOwnedWindows(&window);
    EXPECT_EQ(log.raised, (std::vector<QWidget*>{&window, &convert, &status}))
        << "the status dialog of a conversion stays above the Convert dialog";
}

TEST(MainWindow, ConvertRunsItsHookAndNothingElseUntilOneIsSet) {
    MainWindow window;
    // An unwanted window would show up as a change in this count, even if it were not modal.
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    window.CommandAction(ConvertCommand)->trigger();
    window.RunCommand(104);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QWidget* owner = nullptr;
    // Optional, so that a hook that was not called differs from one called with some other prompt.
    std::optional<DiskPrompt> prompt;
    window.SetConvertCommand([&](QWidget* given, DiskPrompt asked) {
        owner = given;
        prompt = asked;
    });
    window.CommandAction(ConvertCommand)->trigger();
    EXPECT_EQ(owner, &window);
    EXPECT_EQ(prompt, DiskPrompt::Ask) << "from the menu, the disk is asked for";
}

// One way of ending the program; `name` marks it in failure messages and `end` is called from
// within the running event loop.
struct Ending {
    const char* name;
    std::function<void(MainWindow&)> end;
};

TEST(MainWindow, ExitCloseAndSessionEndAllFinishWithExitCodeZeroSavingNothing) {
    const Ending endings[] = {
        {"Exit", [](MainWindow& w) { w.CommandAction(ExitCommand)->trigger(); }},
        {"Close", [](MainWindow& w) { w.close(); }},
        {"SessionEndWithPreferencesOpen",
         [](MainWindow& w) {
             // Queued first because RunCommand blocks in the Preferences dialog. The timer fires
             // inside it, types into the focused field and ends the session with that edit still
             // pending.
             QTimer::singleShot(0, [&w] {
                 QTest::keyClicks(QApplication::focusWidget(), "Q");
                 w.EndSession();
             });
             w.RunCommand(PreferencesCommand);
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        ScratchProfile profile;
        LoadSettings();
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        QTimer stuck;
        stuck.setSingleShot(true);
        // If an ending fails to stop the program, exec() returns 99 after five seconds and the
        // test fails instead of hanging.
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        stuck.start(5000);
        // Queued so that it runs once exec() has started; a request to quit made earlier would
        // have no loop to end.
        QTimer::singleShot(0, [&] { ending.end(window); });

        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_FALSE(window.isVisible());
        // The letter typed in the open Preferences dialog must reach neither the settings in
        // memory nor, by the next check, the profile.
        EXPECT_EQ(Settings.DriveLetter, "A");
        EXPECT_FALSE(profile.Exists());
    }
}

} // namespace
} // namespace tembrix
