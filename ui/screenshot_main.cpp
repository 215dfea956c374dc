// Shows each window of the program in turn and saves a picture of it, for
// looking at the layout without clicking through the program.
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include "about_dialog.h"
#include "convert_dialog.h"
#include "destination_picker.h"
#include "drive_location.h"
#include "main_window.h"
#include "message_box.h"
#include "playback_devices.h"
#include "preferences_dialog.h"
#include "program_name.h"
#include "settings.h"
#include "status_dialog.h"
#include "template_dialog.h"

namespace {

bool Shoot(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    QTest::qWait(100);
    return window.grab().save(QDir(folder).filePath(name + ".png"));
}

// Playing without a sound card: the song renders only when Pass says so, and
// the position is looked at then, so a picture catches it at a chosen time.
class PicturePlayback {
public:
    PicturePlayback() {
        tembrix::SetPlaybackDevices({
            [this](tembrix::SongSynth& synth) -> tembrix::Expected<std::unique_ptr<tembrix::AudioOutput>> {
                synth_ = &synth;
                return std::make_unique<tembrix::AudioOutput>();
            },
            [this] { return std::make_unique<Timer>(look_); },
        });
    }
    ~PicturePlayback() { tembrix::SetPlaybackDevices({}); }

    void Pass(int seconds) {
        std::vector<float> left(tembrix::kSampleRate), right(left.size());
        for (int second = 0; synth_ && second < seconds; ++second) synth_->Render(left, right);
        if (look_) look_();
    }

private:
    class Timer final : public tembrix::PositionTimer {
    public:
        explicit Timer(std::function<void()>& look) : look_(look) {}
        void Start(std::function<void()> look) override { look_ = std::move(look); }
        void Stop() override { look_ = nullptr; }

    private:
        std::function<void()>& look_;
    };

    tembrix::SongSynth* synth_ = nullptr;
    std::function<void()> look_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tembrix::NameTheProgram();
    const QStringList args = QApplication::arguments();
    const QString folder = args.size() > 1 ? args.at(1) : QStringLiteral("screenshots");
    const QString demoDisk =
        QFileInfo(args.size() > 2 ? args.at(2) : QStringLiteral("examples/demo-disk")).absoluteFilePath();
    QDir().mkpath(folder);

    // A throw-away profile, so the pictures never depend on the user's own.
    QTemporaryDir profileFolder;
    tembrix::SetProfilePath(profileFolder.filePath("tembrix.ini"));

    tembrix::MainWindow window;
    window.resize(640, 480);
    window.show();
    tembrix::LoadSettings();

    bool ok = Shoot(window, folder, "main_window");

    QMenu* fileMenu = window.menuBar()->actions().value(0)->menu();
    fileMenu->popup(window.mapToGlobal(QPoint(0, window.menuBar()->height())));
    ok = Shoot(*fileMenu, folder, "file_menu") && ok;
    fileMenu->hide();

    tembrix::AboutDialog about(&window);
    ok = Shoot(about, folder, "about_dialog") && ok;
    // The whole screen once, to show where a dialog stands over its owner.
    ok = window.screen()->grabWindow(0).save(QDir(folder).filePath("screen_with_about.png")) && ok;
    about.done(0);

    tembrix::PreferencesDialog preferences(&window);
    tembrix::FindControlAs<QLineEdit>(&preferences, tembrix::PreferencesDialog::LocationField)
        ->setText("/media/floppy");
    ok = Shoot(preferences, folder, "preferences_dialog") && ok;
    preferences.done(0);

    // The Convert dialog over the demo disk, its message box first.
    tembrix::SetDriveLocation("A", demoDisk);
    // A path as a user would have it in the picture; the conversion itself
    // writes into the throw-away folder.
    tembrix::Settings.DefaultPath = "/home/me/midi/demo.mid";
    {
        tembrix::ScopedMessageBoxHandler insertDisk([&](const tembrix::MessageBoxRequest& request) {
            QMessageBox box(QMessageBox::Warning, request.caption, request.text, QMessageBox::Ok, request.owner);
            ok = Shoot(box, folder, "insert_disk_message") && ok;
        });
        tembrix::ConvertDialog convert(&window);
        ok = Shoot(convert, folder, "convert_dialog") && ok;
        // No window manager keeps dialogs above the main window here.
        convert.raise();
        tembrix::FindControlAs<QLineEdit>(&convert, tembrix::ConvertDialog::DestinationField)
            ->setText(profileFolder.filePath("demo.mid"));

        // The status dialog as the third instrument track begins; then Cancel.
        bool shot = false;
        QTimer whileConverting;
        whileConverting.setInterval(0);
        QObject::connect(&whileConverting, &QTimer::timeout, [&] {
            auto* status = convert.findChild<tembrix::StatusDialog*>();
            if (status) // every line a run of its own, so the third track is seen
                status->Pump().SetHurryFloor(tembrix::QtMessagePump::Clock::duration::zero());
            if (shot || !status || tembrix::FindControlAs<QLabel>(status, 103)->text().isEmpty()) return;
            shot = true;
            ok = Shoot(*status, folder, "status_dialog") && ok;
            ok = window.screen()->grabWindow(0).save(QDir(folder).filePath("screen_converting.png")) && ok;
            QTest::mouseClick(tembrix::FindControl(status, tembrix::StatusDialog::CancelButton), Qt::LeftButton);
        });
        whileConverting.start();
        convert.ConvertSelectedSong();
        ok = shot && ok;

        // Convert All, as the third song's second track begins; then Cancel.
        const tembrix::DestinationPicker previous = tembrix::SetDestinationFolderPicker(
            [&](QWidget*, const QString&) { return profileFolder.filePath("all"); });
        bool shotAll = false;
        QTimer whileConvertingAll;
        whileConvertingAll.setInterval(0);
        QObject::connect(&whileConvertingAll, &QTimer::timeout, [&] {
            auto* status = convert.findChild<tembrix::StatusDialog*>();
            if (status) status->Pump().SetHurryFloor(tembrix::QtMessagePump::Clock::duration::zero());
            if (shotAll || !status ||
                !tembrix::FindControlAs<QLabel>(status, tembrix::StatusDialog::SongLine)->text().startsWith("Song 3") ||
                tembrix::FindControlAs<QLabel>(status, 102)->text().isEmpty())
                return;
            shotAll = true;
            ok = Shoot(*status, folder, "status_dialog_all") && ok;
            QTest::mouseClick(tembrix::FindControl(status, tembrix::StatusDialog::CancelButton), Qt::LeftButton);
        });
        whileConvertingAll.start();
        tembrix::FindControl(&convert, tembrix::ConvertDialog::ConvertAllButton)->setFocus();
        convert.ConvertAllSongs();
        tembrix::SetDestinationFolderPicker(previous);
        ok = shotAll && ok;
        convert.done(0);
    }

    // The demo song selected and playing, six seconds in: the preview with
    // its position line.
    {
        tembrix::ScopedMessageBoxHandler quiet([&](const tembrix::MessageBoxRequest& request) {
            // Play refused (no sound font, say): the picture would not show it.
            if (request.icon == tembrix::MessageIcon::Stop) ok = false;
        });
        PicturePlayback playback;
        tembrix::ConvertDialog convert(&window);
        convert.PlaySelectedSong();
        playback.Pass(6);
        ok = Shoot(convert, folder, "convert_dialog_playing") && ok;
        convert.done(0);
    }

    QTextStream(stdout) << (ok ? "Wrote" : "Could not write all of") << " the pictures in " << folder << "\n";
    return ok ? 0 : 1;
}
