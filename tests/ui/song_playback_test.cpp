// Play and Stop in the Convert dialog, through playback devices of the
// test's own: an output that renders into a buffer and a timer that looks at
// the position, both only when the test lets time pass. No test waits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include <QImage>

#include "playback_devices.h"
#include "song_dialog_fixture.h"
#include "sound/song_synth.h"
#include "tests/sound/sound_songs.h"
#include "tools/song_writer.h"

namespace tembrix {
namespace {

using std::chrono::milliseconds;
using testing::DiskSong;

// Stands in for the audio device and the timer while it lives.
class HandDrivenPlayback {
public:
    // What SetPlaybackDevices returns is kept and installed again by the destructor. The functions
    // hold `this`, so the object must stay where it is while they are installed.
    HandDrivenPlayback()
        : previous_(SetPlaybackDevices({
              [this](SongSynth& synth) -> Expected<std::unique_ptr<AudioOutput>> {
                  // Read when Play asks for an output, so a test can switch it between clicks.
                  if (refuse) return Fail({ErrorKind::NoAudioDevice, {}, 0, "test: no sound card"});
                  return std::unique_ptr<AudioOutput>(std::make_unique<BufferOutput>(*this, synth));
              },
              [this] { return std::unique_ptr<PositionTimer>(std::make_unique<HandTimer>(*this)); },
          })) {}
    ~HandDrivenPlayback() { SetPlaybackDevices(previous_); }

    // Lets `duration` of playing pass: an open output renders as much into
    // `heard`, then a started timer looks at the position.
    void Drive(milliseconds duration) {
        if (synth_) {
            // Multiplied before dividing, so 500 ms gives kSampleRate / 2 samples and not 0.
            std::vector<float> left(static_cast<std::size_t>(duration.count() * kSampleRate / 1000)),
                right(left.size());
            synth_->Render(left, right);
            heard.insert(heard.end(), left.begin(), left.end());
        }
        // Runs a copy, because a look that finds the song over stops the timer, and Stop clears
        // look_ while the function is still running. It comes after rendering so that it sees the
        // new position.
        if (const std::function<void()> look = look_) look();
    }
    bool Sounding() const { return synth_ != nullptr; }

    bool refuse = false;
    std::vector<float> heard; // the left channel of everything rendered

private:
    class BufferOutput final : public AudioOutput {
    public:
        // The synth is known to the owner just as long as the output lives, which is what
        // Sounding() reports.
        BufferOutput(HandDrivenPlayback& owner, SongSynth& synth) : owner_(owner) { owner_.synth_ = &synth; }
        ~BufferOutput() override { owner_.synth_ = nullptr; }

    private:
        HandDrivenPlayback& owner_;
    };
    class HandTimer final : public PositionTimer {
    public:
        explicit HandTimer(HandDrivenPlayback& owner) : owner_(owner) {}
        // A timer dropped without Stop must not leave a look behind that refers to a dialog
        // already gone.
        ~HandTimer() override { Stop(); }
        void Start(std::function<void()> look) override { owner_.look_ = std::move(look); }
        void Stop() override { owner_.look_ = nullptr; }

    private:
        HandDrivenPlayback& owner_;
    };

    PlaybackDevices previous_;
    SongSynth* synth_ = nullptr;
    std::function<void()> look_;
};

// The greatest absolute value from sample `from` on; 0 if there is none.
float Peak(const std::vector<float>& samples, std::size_t from = 0) {
    float peak = 0;
    for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// One note in track 3, to switch to.
std::vector<std::uint8_t> OneNoteSong() {
    SongSpec song;
    song.tracks[2] = {NoteRecord(0, 2, 90, 100, 48), EndRecord()};
    return BuildSongFile(song);
}

class SongPlayback : public testing::SongDialogTest {
public:
    void SetUp() override {
        // A skip in SetUp also leaves out the test body, so no test goes on without an open
        // dialog. Settings gets the font before Open builds one.
        if (::access(test::kTestSoundFont, R_OK) != 0)
            GTEST_SKIP() << test::kTestSoundFont << " is missing: install timgm6mb-soundfont";
        Settings.SoundFont = test::kTestSoundFont;
        Open({{{0, 1, "Resting"}, BuildSongFile(test::RestingSong())}, {{4, 1, "One Note"}, OneNoteSong()}});
    }
    // The dialog goes before the devices it plays on.
    ~SongPlayback() override { dialog.reset(); }

    bool Enabled(int id) const { return Control(id)->isEnabled(); }
    // Stopped means all of it at once: no output left, no position line, Play ready and Stop not.
    void ExpectStopped() {
        EXPECT_FALSE(devices.Sounding());
        EXPECT_EQ(Preview()->Position(), std::nullopt);
        EXPECT_TRUE(Enabled(ConvertDialog::PlayButton));
        EXPECT_FALSE(Enabled(ConvertDialog::StopButton));
    }

    // Belongs to the derived class and so would be destroyed before the base's dialog if the
    // destructor did not reset the dialog first.
    HandDrivenPlayback devices;
};

TEST_F(SongPlayback, PlayStartsTheSongTheLineFollowsItAndStopStopsIt) {
    ExpectStopped();
    Click(ConvertDialog::PlayButton);
    EXPECT_TRUE(devices.Sounding());
    EXPECT_FALSE(Enabled(ConvertDialog::PlayButton));
    EXPECT_TRUE(Enabled(ConvertDialog::StopButton));
    EXPECT_EQ(Preview()->Position(), 0);

    // 120 quarter notes a minute: 192 ticks a second.
    std::vector<std::int64_t> positions;
    for (int second = 0; second < 3; ++second) {
        // Each second renders first and looks afterwards, so the positions come out near 192, 384
        // and 576. The 4 ticks allowed are about 21 ms.
        devices.Drive(milliseconds(1000));
        ASSERT_TRUE(Preview()->Position());
        positions.push_back(*Preview()->Position());
    }
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_NEAR(static_cast<double>(positions[i]), 192.0 * static_cast<double>(i + 1), 4) << i;
    EXPECT_GT(Peak(devices.heard), 0.01f) << "the chord of bar 1 is heard";

    const RollGeometry geometry = Preview()->Geometry();
    const QImage drawn = Preview()->grab().toImage();
    // One pixel left of where the last position falls; the line must show there both at key 50 and
    // just under the top edge.
    const int x = static_cast<int>(geometry.X(positions.back())) - 1;
    EXPECT_EQ(drawn.pixelColor(x, static_cast<int>(geometry.KeyTop(50))), PianoRollView::PositionColour);
    EXPECT_EQ(drawn.pixelColor(x, Preview()->contentsRect().top() + 1), PianoRollView::PositionColour);

    Click(ConvertDialog::StopButton);
    ExpectStopped();
    const std::size_t heardAtStop = devices.heard.size();
    // With the output gone Drive has no synth to render from, and with the timer stopped no look
    // to run.
    devices.Drive(milliseconds(500));
    EXPECT_EQ(devices.heard.size(), heardAtStop) << "nothing renders after Stop";
    const QImage after = Preview()->grab().toImage();
    EXPECT_NE(after.pixelColor(x, static_cast<int>(geometry.KeyTop(50))), PianoRollView::PositionColour);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SongPlayback, WhatIsHeardIsWhatTheConvertedFileSoundsLikeInEitherFormat) {
    for (const bool formatZero : {false, true}) {
        SCOPED_TRACE(formatZero ? "format 0" : "format 1");
        // Set before Open, so the new dialog starts with this format. `heard` is emptied below
        // because it lives on from pass to pass.
        Settings.FormatZero = formatZero;
        Open({{{0, 1, "Resting"}, BuildSongFile(test::RestingSong())}});
        devices.heard.clear();
        Click(ConvertDialog::PlayButton);
        for (int second = 0; second < 2; ++second) devices.Drive(milliseconds(1000));
        const std::vector<float> heard = devices.heard;
        Click(ConvertDialog::ConvertButton);

        // The file is rendered with the same font and in the same one-second blocks as Drive used,
        // because the samples are compared for exact equality.
        Expected<std::unique_ptr<SongSynth>> file =
            SongSynth::Open(testing::ReadBytes(Settings.DefaultPath), test::kTestSoundFont);
        ASSERT_TRUE(file);
        std::vector<float> rendered;
        for (int second = 0; second < 2; ++second) {
            std::vector<float> left(kSampleRate), right(kSampleRate);
            (*file)->Render(left, right);
            rendered.insert(rendered.end(), left.begin(), left.end());
        }
        EXPECT_EQ(heard, rendered);
    }
}

TEST_F(SongPlayback, ConvertingChangingDiskChoosingAnotherSongAndClosingStopIt) {
    // These run later and capture by reference, so after a new Open they act on the new dialog.
    const std::pair<const char*, std::function<void()>> stoppers[] = {
        {"Convert", [&] { Click(ConvertDialog::ConvertButton); }},
        {"Change Disk", [&] { Click(ConvertDialog::ChangeDiskButton); }},
        {"another song", [&] { List()->setCurrentRow(1); }},
        {"Cancel", [&] { Click(ConvertDialog::CancelButton); }},
        {"Close", [&] { dialog->close(); }},
    };
    for (const auto& [name, stop] : stoppers) {
        SCOPED_TRACE(name);
        // A stopper that closed the dialog leaves the next one without a window to click in. Row 0
        // is chosen anew because an earlier stopper may have moved to row 1.
        if (!dialog->isVisible())
            Open({{{0, 1, "Resting"}, BuildSongFile(test::RestingSong())}, {{4, 1, "One Note"}, OneNoteSong()}});
        List()->setCurrentRow(0);
        Click(ConvertDialog::PlayButton);
        devices.Drive(milliseconds(500));
        ASSERT_TRUE(devices.Sounding());

        stop();
        EXPECT_FALSE(devices.Sounding());
        EXPECT_EQ(Preview()->Position(), std::nullopt);
        EXPECT_FALSE(Enabled(ConvertDialog::StopButton));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SongPlayback, AtTheSongsEndItStopsByItselfAndPlaysAgainFromTheStart) {
    Click(ConvertDialog::PlayButton);
    // Ten seconds of song, and its last note's ring: ten seconds at most.
    int seconds = 0;
    // The bound is 10 seconds of song, 10 of ring and 5 to spare. Playing that never ends thus
    // fails in ExpectStopped and does not hang the test.
    while (devices.Sounding() && seconds < 25) {
        devices.Drive(milliseconds(1000));
        ++seconds;
    }
    EXPECT_GE(seconds, 10);
    ExpectStopped();

    Click(ConvertDialog::PlayButton);
    EXPECT_EQ(Preview()->Position(), 0);
    EXPECT_TRUE(devices.Sounding());
}

TEST_F(SongPlayback, WhatKeepsItFromPlayingIsToldOnceInAMessageBox) {
    const QString missingFont = work.filePath("missing.sf2");
    struct Refusal {
        const char* name;
        std::function<void()> arrange;
        QString text;
    };
    // The first text carries the detail given by the refusing device function, the second the
    // system's words for a missing file. `arrange` runs inside the loop, so neither cause is there
    // before its turn.
    const Refusal refusals[] = {
        {"no audio device", [&] { devices.refuse = true; },
         "Cannot play: no audio device could be opened (test: no sound card)"},
        {"a sound font that is not there", [&] { Settings.SoundFont = missingFont; },
         "Cannot use the sound font " + missingFont + ": No such file or directory"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // Both causes are taken away before one is arranged, so each message has a single reason.
        devices.refuse = false;
        Settings.SoundFont = test::kTestSoundFont;
        refusal.arrange();
        messages.clear();

        Click(ConvertDialog::PlayButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, refusal.text);
        EXPECT_EQ(messages[0].caption, "Convert MRC to MIDI");
        EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
        EXPECT_EQ(messages[0].owner, dialog.get());
        ExpectStopped();
    }
}

} // namespace
} // namespace tembrix
