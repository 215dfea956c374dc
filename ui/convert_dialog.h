#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/stop_token.h"
#include "telling.h"
#include "template_dialog.h"

namespace tembrix {

class SongPlayer;
class StatusDialog;

// Whether the Convert dialog opens by asking for the disk, as from the menu,
// or on a disk just given (dropped, or named on the command line).
enum class DiskPrompt { Ask, Given };

// The Convert dialog: the songs of the current drive's disk, a preview of
// the selected one as its file will hold it, the destination file, playing
// the song, and conversions of it or of every song, with progress and
// Cancel. It asks for the disk and lists its songs as it is made, before it
// shows. A folder or disk image dropped on it becomes the drive's disk.
class ConvertDialog : public TemplateDialog {
    Q_OBJECT

public:
    enum Control : int {
        SongList = 100,
        DestinationField = 101,
        ChangeDiskButton = 102,
        ConvertButton = 103,
        CancelButton = 104,
        BrowseButton = 105,
        PlayButton = 106,
        StopButton = 107,
        Preview = 108,
        ConvertAllButton = 110,
    };

    // The longest destination the dialog takes; a longer one is refused, never cut.
    static constexpr int DestinationLimit = 255;

    explicit ConvertDialog(QWidget* owner, DiskPrompt prompt = DiskPrompt::Ask);

    // Lists the songs of the disk of Settings.DriveLetter again.
    void ChangeDisk();

    // Converts the selected song into the destination file, the dialog
    // disabled meanwhile; tells the user afterwards of anything that went
    // wrong. Nothing happens when no song is selected.
    void ConvertSelectedSong();

    // Asks for a folder and converts every song of the disk into it, as the
    // command line's `convert --all` does; tells the user afterwards only of
    // what was damaged, kept or failed.
    void ConvertAllSongs();

    // Plays the selected song as the preview shows it, with the sound font
    // of Settings.SoundFont; tells the user when it cannot.
    void PlaySelectedSong();
    void StopPlaying();

    // Ends the dialog, and with it any playing.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void PickDestinationFile();
    // The frame of every conversion: the dialog disabled and the status
    // dialog shown while `conversion` runs, then what it tells.
    void RunConversion(const std::function<Telling(StatusDialog&, StopToken)>& conversion);

    void ShowSelectedSong();
    void EnablePlayButtons();

    bool converting_ = false;
    SongPlayer* player_ = nullptr;
    // The selected song converted in memory: what the preview shows and
    // Play plays. Empty when there is none.
    std::vector<std::uint8_t> previewMidi_;
};

// What menu command 103 runs: the Convert dialog, modal over `owner`.
void RunConvertDialog(QWidget* owner, DiskPrompt prompt);

} // namespace tembrix
