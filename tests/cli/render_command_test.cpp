// render: the demo disk's songs as WAV files that sound where their notes
// are, rest where the song rests, last as long as `info` says plus the ring
// of the last notes, and come out the same every time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <csignal>

#include "cli/midi_summary.h"
#include "conversion/native_platform.h"
#include "conversion/output_name.h"
#include "conversion/song_conversion.h"
#include "disk/disk_source.h"
#include "sound/piano_roll.h"
#include "tests/cli/cli_fixture.h"
#include "tests/sound/sound_songs.h"
#include "tests/sound/wav_reader.h"
#include "tests/support/folder_names.h"

namespace tembrix {
namespace {

using test::kTestSoundFont;
using test::ReadWav;
using test::WavSound;

constexpr const char* kDemoImage = TEMBRIX_SOURCE_DIR "/examples/demo-disk.img";
constexpr double kBlockSeconds = 1024.0 / 44100;
constexpr double kTailLimitSeconds = 10;
// Where a note sounds, its first tenth of a second is above this (-60 dB;
// the softest off-beat hi-hat of the demo comes to -51 dB); where nothing
// has sounded for a while, every sample is 0 or ±1 (-90 dB).
constexpr double kAudible = 0.001;

struct DemoSong {
    SongSlot slot;
    Bytes midi;
};

// Converts each song of the demo disk in memory, through the library and not the command, so the
// tests know the note times without reading them from the command's output.
std::vector<DemoSong> DemoSongs() {
    Expected<std::unique_ptr<DiskSource>> disk = OpenDisk(NativePlatform(), kDemoImage);
    EXPECT_TRUE(disk);
    Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), **disk);
    EXPECT_TRUE(songs);
    std::vector<DemoSong> demo;
    NoProgress silent;
    for (const SongSlot& slot : songs->Songs()) {
        ConversionResult converted = songs->Convert(silent, {}, slot.slotIndex, Destination::Memory());
        EXPECT_TRUE(converted);
        demo.push_back({slot, converted->midi});
    }
    return demo;
}

// Spans of at least `shortest` seconds in which no note of `midi` sounds.
std::vector<std::pair<double, double>> Rests(const Bytes& midi, double shortest) {
    const MidiSummary summary = SummarizeMidi(midi);
    const PianoRoll roll = BuildPianoRoll(midi, {});
    std::vector<std::pair<double, double>> rests;
    // Start of the silence so far: the latest end among the notes seen, in ticks. The maximum
    // matters when a short note lies inside a longer one: after ends at 400 and 200 it stays 400.
    // It starts at 0, so a rest before the first note counts, while silence after the last note is
    // never listed. The walk needs the notes in order of their start.
    std::int64_t soundingUntil = 0;
    for (const RollNote& note : roll.notes) {
        const double from = SecondsAt(summary, soundingUntil), to = SecondsAt(summary, note.start);
        if (to - from >= shortest) rests.emplace_back(from, to);
        soundingUntil = std::max(soundingUntil, note.end);
    }
    return rests;
}

// Every note's first tenth of a second (or all of it, when shorter) is heard.
void ExpectNotesHeard(const WavSound& sound, const Bytes& midi, const std::string& name) {
    const MidiSummary summary = SummarizeMidi(midi);
    int heard = 0, notes = 0;
    for (const RollNote& note : BuildPianoRoll(midi, {}).notes) {
        const double start = SecondsAt(summary, note.start);
        // A note shorter than a tenth of a second is measured only to its end, so one of 0.05 s is
        // not judged on the silence after it. The level is that of the whole mix, so a note also
        // passes when others sound at the same time.
        const double end = std::min(SecondsAt(summary, note.end), start + 0.1);
        ++notes;
        if (sound.Rms(start, end) > kAudible)
            ++heard;
        else
            ADD_FAILURE() << name << ": the note at tick " << note.start << " (key " << note.key
                          << ") is not heard: RMS " << sound.Rms(start, end);
    }
    EXPECT_EQ(heard, notes) << name;
    // Without this a song that yielded no notes would pass with 0 heard of 0.
    EXPECT_GT(notes, 0) << name;
}

// Highest absolute sample of either channel between two times in seconds. Samples alternate left
// and right, so a time becomes a frame first and is then doubled: 0.5 s at 44100 is frame 22050,
// index 44100. It takes stereo for granted and needs a start of zero or more; the end is clipped
// to the file, and an empty span gives 0.
int PeakSample(const WavSound& sound, double from, double to) {
    int peak = 0;
    const auto first = static_cast<std::size_t>(from * sound.sampleRate) * 2;
    const auto last = std::min(sound.samples.size(), static_cast<std::size_t>(to * sound.sampleRate) * 2);
    for (std::size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(static_cast<int>(sound.samples[i])));
    return peak;
}

class RenderCommand : public CliTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, and GoogleTest then leaves the test body out, so a
        // machine without the font reports skips and not failures.
        if (::access(kTestSoundFont, R_OK) != 0)
            GTEST_SKIP() << kTestSoundFont << " is missing: install timgm6mb-soundfont";
        CliTest::SetUp();
    }
};

TEST_F(RenderCommand, DemoDiskSongsSoundWhereTheirNotesAreAndLastAsLongAsInfoSaysPlusTheirRing) {
    ASSERT_EQ(Run({"render", kDemoImage, "--all", "-o", Path("audio"), "--soundfont", kTestSoundFont}), 0) << Err();
    EXPECT_EQ(Out(), Path("audio") + ": 5 rendered, 0 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped\n");
    for (const DemoSong& song : DemoSongs()) {
        std::string name = SafeOutputName(song.slot.slotIndex, song.slot.name);
        name = name.substr(0, name.rfind('.')) + ".wav";
        const std::optional<WavSound> sound = ReadWav(Path("audio/" + name));
        ASSERT_TRUE(sound) << name;
        EXPECT_EQ(sound->channels, 2);
        EXPECT_EQ(sound->sampleRate, 44100);

        const MidiSummary summary = SummarizeMidi(song.midi);
        const double length = SecondsAt(summary, summary.lengthTicks);
        EXPECT_GT(sound->Seconds(), length) << name;
        // The ring may last ten seconds, with two blocks, about 46 ms, of slack: a song of 20 s
        // may give a file of up to about 30.05 s.
        EXPECT_LE(sound->Seconds(), length + kTailLimitSeconds + 2 * kBlockSeconds) << name;
        ExpectNotesHeard(*sound, song.midi, name);
        // It stops on a silent block: the notes have rung out.
        EXPECT_LE(PeakSample(*sound, sound->Seconds() - kBlockSeconds, sound->Seconds()), 1) << name;
    }
}

TEST_F(RenderCommand, IsSilentWhereTheSongRests) {
    WriteFile(Path("rests.sng"), BuildSongFile(test::RestingSong()));
    ASSERT_EQ(Run({"render", Path("rests.sng"), "-o", Path("rests.wav"), "--soundfont", kTestSoundFont}), 0) << Err();
    const std::optional<WavSound> sound = ReadWav(Path("rests.wav"));
    ASSERT_TRUE(sound);
    const Bytes midi = test::ConvertedMidi(test::RestingSong());
    ExpectNotesHeard(*sound, midi, "rests.sng");
    // Once the ring of the notes before it has died (three seconds is
    // ample), a rest is silence to its last sample.
    const std::vector<std::pair<double, double>> rests = Rests(midi, 4.0);
    // Exactly one rest of four seconds or more is expected, which leaves at least one second to
    // check after the three allowed for the ring.
    ASSERT_EQ(rests.size(), 1u);
    EXPECT_LE(PeakSample(*sound, rests[0].first + 3.0, rests[0].second), 1);
    EXPECT_GT(sound->Rms(rests[0].first - 0.5, rests[0].first), kAudible);
}

TEST_F(RenderCommand, TheSameSongGivesTheSameBytesEveryTime) {
    for (const char* extension : {".wav", ".flac"}) {
        const std::string first = Path(std::string("first") + extension),
                          second = Path(std::string("second") + extension);
        // The same song is asked for once by name and once by slot, and the extension alone picks
        // the format.
        ASSERT_EQ(Run({"render", kDemoImage, "--song", "Demo Song", "-o", first, "--soundfont", kTestSoundFont}), 0)
            << Err();
        ASSERT_EQ(Run({"render", kDemoImage, "--song", "0", "-o", second, "--soundfont", kTestSoundFont}), 0) << Err();
        const Bytes a = ReadFile(first), b = ReadFile(second);
        // Two empty files would be equal too, hence the size check.
        EXPECT_GT(a.size(), 100000u);
        EXPECT_TRUE(a == b) << extension;
    }
    const Bytes flac = ReadFile(Path("first.flac"));
    EXPECT_EQ(std::string(flac.begin(), flac.begin() + 4), "fLaC");
}

// Raises SIGINT at the first poll once `done` files are in `folder`.
class InterruptAfterFiles final : public ProgressObserver {
public:
    InterruptAfterFiles(fs::path folder, std::size_t done) : folder_(std::move(folder)), done_(done) {}
    void Poll() override {
        // The count must match exactly, so a poll has to fall between the file that completes the
        // count and the next one. raised_ keeps later polls, which may still see the same count,
        // from raising the signal again.
        if (raised_ || Names(folder_).size() != done_) return;
        raised_ = true;
        std::raise(SIGINT);
    }

private:
    fs::path folder_;
    std::size_t done_;
    bool raised_ = false;
};

TEST_F(RenderCommand, ResumesAsConvertDoesKeepingAFileThatDiffersUnlessForced) {
    const std::vector<std::string> args = {"render",         kDemoImage, "--all",       "-o",          Path("audio"),
                                           "--audio-format", "flac",     "--soundfont", kTestSoundFont};
    InterruptAfterFiles interrupter(Path("audio"), 2);
    // 130 is 128 plus 2, the number of SIGINT, as shells report it. The two finished files are
    // kept and the other three songs are counted as skipped.
    EXPECT_EQ(Run(args, &interrupter), 130);
    EXPECT_EQ(Names(Path("audio")), (std::set<std::string>{"000 Demo Song.flac", "002 C Major Scale.flac"}));
    EXPECT_EQ(Out(),
              Path("audio") + ": 2 rendered, 0 unchanged, 0 damaged, 0 kept, 0 failed, 3 skipped, interrupted\n");
    EXPECT_TRUE(Contains(Err(), "error: interrupted: 3 songs not rendered; the same command again finishes the job\n"))
        << Err();

    ASSERT_EQ(Run(args), 0) << Err();
    EXPECT_EQ(Out(), Path("audio") + ": 3 rendered, 2 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped\n");
    const Bytes waltz = ReadFile(Path("audio/003 Waltz.flac"));
    EXPECT_EQ(Run(args), 0) << Err();
    EXPECT_EQ(Out(), Path("audio") + ": 0 rendered, 5 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped\n");

    // Plays the part of a file the user changed: a plain rerun must leave these four bytes alone,
    // count the file as kept and exit 1.
    WriteFile(Path("audio/003 Waltz.flac"), {'m', 'i', 'n', 'e'});
    EXPECT_EQ(Run(args), 1);
    EXPECT_EQ(Out(), Path("audio") + ": 0 rendered, 4 unchanged, 0 damaged, 1 kept, 0 failed, 0 skipped\n");
    EXPECT_TRUE(Contains(Err(), "003 Waltz.flac differs from this conversion; --force replaces it")) << Err();
    EXPECT_EQ(ReadFile(Path("audio/003 Waltz.flac")), (Bytes{'m', 'i', 'n', 'e'}));

    std::vector<std::string> forced = args;
    forced.push_back("--force");
    EXPECT_EQ(Run(forced), 0) << Err();
    EXPECT_EQ(ReadFile(Path("audio/003 Waltz.flac")), waltz);
}

TEST_F(RenderCommand, SaysWhatIsWrongAndExitsAsConvertDoes) {
    WriteFile(Path("song.wav"), BuildSongFile(test::RestingSong())); // a song file, oddly named
    SongSpec damaged = test::RestingSong();
    damaged.tracks[1].pop_back();
    // The track loses its last record, yet its placement claims five more than remain, at 6 bytes
    // each: with 10 left it would say 90 bytes where the track has 60. That is what makes track 2
    // end early.
    damaged.trackPlacements[1].length = static_cast<std::uint16_t>((damaged.tracks[1].size() + 5) * 6);
    WriteFile(Path("damaged.sng"), BuildSongFile(damaged));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;
    };
    // Status 2 is for a command line that cannot be right, 3 for a run that could not be done, and
    // 0 with a warning for a damaged song that was still rendered. The third row needs a song file
    // whose name ends in .wav, or the ending would be refused before the overwrite check.
    const Case cases[] = {
        {{"render", Path("song.wav"), "-o", Path("out.mp3")}, 2, "the audio file's name must end in .wav or .flac"},
        {{"render", Path("song.wav"), "-o", Path("out.wav"), "--soundfont", Path("none.sf2")},
         3,
         "cannot use the sound font " + Path("none.sf2") + ": No such file or directory"},
        {{"render", Path("song.wav"), "-o", Path("song.wav"), "--soundfont", kTestSoundFont},
         3,
         "refusing to write " + Path("song.wav") + ": it is the song file " + Path("song.wav") + " itself"},
        {{"render", kDemoImage, "-o", Path("out.wav")}, 2, "is a disk, not a song file"},
        {{"render", Path("damaged.sng"), "-o", Path("damaged.wav"), "--soundfont", kTestSoundFont},
         0,
         "warning: " + Path("damaged.sng") + " is damaged (track 2 ends early, at byte 650): " + Path("damaged.wav") +
             " holds what could be converted"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), c.status) << c.args[1] << ": " << Err();
        EXPECT_TRUE(Contains(Err(), c.said)) << Err();
    }
    EXPECT_EQ(ReadFile(Path("song.wav")), BuildSongFile(test::RestingSong()));
    EXPECT_TRUE(ReadWav(Path("damaged.wav")));
}

} // namespace
} // namespace tembrix
