// play: through a clock and an audio output of the test's own, so that no
// test waits on time; each wait renders as much sound as the wait lasts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>

#include <fmt/ranges.h>

#include "cli/play_position.h"
#include "cli/player_devices.h"
#include "sound/audio_drivers.h"
#include "tests/cli/cli_fixture.h"
#include "tests/sound/sound_songs.h"

namespace tembrix {
namespace {

using test::kTestSoundFont;

// Renders the synth the output was opened on by as long as each wait; can
// press Ctrl-C at a chosen wait.
class RenderingClock final : public Clock {
public:
    explicit RenderingClock(int interruptAt = 0) : interruptAt_(interruptAt) {}

    void Wait(std::chrono::milliseconds duration) override {
        ++waits_;
        if (waits_ == interruptAt_) std::raise(SIGINT);
        std::vector<float> left(static_cast<std::size_t>(duration.count() * kSampleRate / 1000)), right(left.size());
        if (synth_) synth_->Render(left, right);
    }
    int Waits() const { return waits_; }
    SongSynth* synth_ = nullptr;

private:
    int interruptAt_;
    int waits_ = 0;
};

class SilentOutput final : public AudioOutput {};

class PlayCommand : public CliTest {
protected:
    void SetUp() override {
        if (::access(kTestSoundFont, R_OK) != 0)
            GTEST_SKIP() << kTestSoundFont << " is missing: install timgm6mb-soundfont";
        CliTest::SetUp();
        WriteFile(Path("rests.sng"), BuildSongFile(test::RestingSong()));
    }

    // Plays with `clock` and an output that only hands the clock its synth.
    int Play(RenderingClock& clock, std::vector<std::string> args, Terminals terminals = {}) {
        const PlayerDevices devices{clock, [&clock](SongSynth& synth) -> Expected<std::unique_ptr<AudioOutput>> {
                                        clock.synth_ = &synth;
                                        return std::unique_ptr<AudioOutput>(std::make_unique<SilentOutput>());
                                    }};
        devices_ = &devices;
        args.insert(args.begin(), "play");
        const int status = Run(args, nullptr, terminals);
        devices_ = nullptr;
        return status;
    }
};

TEST_F(PlayCommand, ShowsThePositionOnATerminalUntilTheSongHasRungOut) {
    RenderingClock clock;
    EXPECT_EQ(Play(clock, {Path("rests.sng"), "--soundfont", kTestSoundFont}, {false, true}), 0) << Err();
    EXPECT_TRUE(Contains(Err(), "0:00 / 0:10, bar 1")) << Err();
    EXPECT_TRUE(Contains(Err(), "0:04 / 0:10, bar 3")) << Err();
    EXPECT_TRUE(Contains(Err(), "0:10 / 0:10, bar 6")) << Err();
    EXPECT_FALSE(Contains(Err(), "bar 7"));
    EXPECT_EQ(Out(), "");
    // 10.7 seconds of song and up to ten of ring, a tenth of a second a wait.
    EXPECT_GT(clock.Waits(), 107);
    EXPECT_LT(clock.Waits(), 210);
}

TEST_F(PlayCommand, CtrlCStopsItAndSaysWhere) {
    RenderingClock clock(30); // three seconds in
    EXPECT_EQ(Play(clock, {Path("rests.sng"), "--soundfont", kTestSoundFont}), 0) << Err();
    EXPECT_EQ(clock.Waits(), 30);
    EXPECT_TRUE(Out().rfind("stopped at 0:0", 0) == 0 && Contains(Out(), " / 0:10, bar 2\n")) << Out();
    EXPECT_EQ(Err(), ""); // no terminal: no position line
}

TEST_F(PlayCommand, PlaysASongOfADiskAndWarnsOfItsDamage) {
    SongSpec damaged = test::RestingSong();
    damaged.tracks[1].pop_back();
    damaged.trackPlacements[1].length = static_cast<std::uint16_t>((damaged.tracks[1].size() + 5) * 6);
    WriteFile(Path("damaged.sng"), BuildSongFile(damaged));
    RenderingClock clock(5);
    EXPECT_EQ(Play(clock, {Path("damaged.sng"), "--soundfont", kTestSoundFont}), 0);
    EXPECT_TRUE(Contains(Err(), "warning: " + Path("damaged.sng") +
                                    " is damaged (track 2 ends early, at byte 650): playing what could be converted"))
        << Err();
    RenderingClock demo(5);
    EXPECT_EQ(
        Play(demo, {TEMBRIX_SOURCE_DIR "/examples/demo-disk.img", "--song", "waltz", "--soundfont", kTestSoundFont}), 0)
        << Err();
    EXPECT_EQ(Play(demo, {TEMBRIX_SOURCE_DIR "/examples/demo-disk.img", "--song", "7", "--soundfont", kTestSoundFont}),
              2);
    EXPECT_TRUE(Contains(Err(), "slot 7 holds no song")) << Err();
}

TEST_F(PlayCommand, NoAudioDeviceOrSoundFontIsSaidAndExitsThree) {
    // The real devices, with a driver FluidSynth does not have.
    EXPECT_EQ(Run({"play", Path("rests.sng"), "--soundfont", kTestSoundFont, "--audio-driver", "no-such-driver"}), 3);
    const std::vector<std::string> drivers = PlayingAudioDrivers();
    ASSERT_FALSE(drivers.empty());
    EXPECT_EQ(std::count(drivers.begin(), drivers.end(), "file"), 0) << "it writes files, and cannot play";
    EXPECT_EQ(Err(), "tembrix: error: cannot play: no audio device could be opened (no-such-driver: Couldn't find the "
                     "requested audio driver 'no-such-driver'); --audio-driver names another driver (" +
                         fmt::format("{}", fmt::join(drivers, ", ")) + " here), and render writes a file instead\n");
    EXPECT_EQ(Run({"play", Path("rests.sng"), "--soundfont", Path("rests.sng")}), 3);
    EXPECT_EQ(Err(),
              "tembrix: error: cannot use the sound font " + Path("rests.sng") + ": it is not a SoundFont file\n");
}

// A library that is not installed stops play and render before they read
// anything, as a missing audio device does; converting never opens it.
TEST_F(PlayCommand, MissingSoundLibraryIsSaidAndExitsThree) {
    const std::string missing = "libtembrix-absent.so.0";
    const std::string said = "tembrix: error: cannot make sound: the library " + missing + " could not be loaded (" +
                             missing +
                             ": cannot open shared object file: No such file or directory); play and "
                             "render need it installed, converting does not\n";
    soundLibraries_.fluidSynth = missing.c_str();
    EXPECT_EQ(Run({"play", Path("rests.sng"), "--soundfont", kTestSoundFont}), 3);
    EXPECT_EQ(Err(), said);
    EXPECT_EQ(Run({"render", Path("rests.sng"), "-o", Path("rests.wav")}), 3);
    EXPECT_EQ(Err(), said);
    EXPECT_EQ(Run({"convert", Path("rests.sng"), "-o", Path("rests.mid")}), 0) << Err();

    soundLibraries_ = {};
    soundLibraries_.sndfile = missing.c_str();
    EXPECT_EQ(Run({"render", Path("rests.sng"), "-o", Path("rests.wav")}), 3);
    EXPECT_EQ(Err(), said);
    EXPECT_EQ(Run({"render", "--all", TEMBRIX_SOURCE_DIR "/examples/demo-disk.img", "-o", Path("all")}), 3);
    EXPECT_EQ(Err(), said);
    EXPECT_FALSE(fs::exists(Path("rests.wav")));
    EXPECT_FALSE(fs::exists(Path("all")));
}

TEST_F(PlayCommand, SaysFluidSynthsOwnLinesOnlyWhenVerbose) {
    RenderingClock quiet(3), verbose(3);
    EXPECT_EQ(Play(quiet, {Path("rests.sng"), "--soundfont", kTestSoundFont}), 0);
    EXPECT_FALSE(Contains(Err(), "fluidsynth")) << Err();
    EXPECT_EQ(Play(verbose, {"-v", Path("rests.sng"), "--soundfont", kTestSoundFont}), 0);
    EXPECT_TRUE(Contains(Err(), "tembrix: fluidsynth: ")) << Err();
    EXPECT_TRUE(Contains(Err(), "tembrix: sound font " + std::string(kTestSoundFont))) << Err();
}

TEST(PlayPosition, SaysTimeOfLengthAndBar) {
    MidiSummary song;
    song.division = 96;
    song.lengthTicks = 96 * 4 * 41 + 96; // 41 bars and a beat of 4/4 at 120: 1:22.5
    song.timeSignatures = {{0, 4, 4}};
    EXPECT_EQ(PlayPosition(song, 0), "0:00 / 1:22, bar 1");
    EXPECT_EQ(PlayPosition(song, 96 * 4 * 40), "1:20 / 1:22, bar 41");
    EXPECT_EQ(PlayPosition(song, song.lengthTicks + 500), "1:22 / 1:22, bar 42");
    song.lengthTicks = 96 * 4 * 41; // ending on a bar line: still the last bar
    EXPECT_EQ(PlayPosition(song, song.lengthTicks), "1:22 / 1:22, bar 41");
    EXPECT_EQ(ClockTime(3723.9), "1:02:03");
    EXPECT_EQ(ClockTime(-1), "0:00");
}

} // namespace
} // namespace tembrix
