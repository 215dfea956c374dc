// Rendering a song through FluidSynth: to its end and its tail, the same
// every time, and said plainly when a sound font or a device is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "conversion/describe.h"
#include "sound/audio_output.h"
#include "sound/song_synth.h"
#include "tests/sound/midi_bytes.h"
#include "tests/sound/sound_songs.h"
#include "tests/support/temp_folder.h"

namespace tembrix::test {
namespace {

// Frames per Render call, and so the precision of all the times measured here.
constexpr std::size_t kBlock = 1024;

struct Rendered {
    std::vector<float> left, right;
    // Stays -1 if the song's length was never reached. It is read after a whole block, so it can
    // be up to one block late.
    std::int64_t framesToSongEnd = -1; // where Tick() first reached the song's length
};

// Renders block by block until the synth reports that it has finished. The limit of 60 seconds of
// sound keeps a synth that never finishes from hanging the test; callers therefore check
// Finished() themselves.
Rendered RenderAll(SongSynth& synth, std::int64_t lengthTicks) {
    Rendered out;
    std::vector<float> left(kBlock), right(kBlock);
    while (!synth.Finished() && out.left.size() < 60u * kSampleRate) {
        synth.Render(left, right);
        out.left.insert(out.left.end(), left.begin(), left.end());
        out.right.insert(out.right.end(), right.begin(), right.end());
        if (out.framesToSongEnd < 0 && synth.Tick() >= lengthTicks)
            out.framesToSongEnd = static_cast<std::int64_t>(out.left.size());
    }
    return out;
}

// ASSERT macros work only in functions that return void, so a failure is recorded with EXPECT and
// null is returned. Callers must check the pointer before using it.
std::unique_ptr<SongSynth> Open(const Bytes& midi) {
    Expected<std::unique_ptr<SongSynth>> synth = SongSynth::Open(midi, kTestSoundFont);
    EXPECT_TRUE(synth) << (synth ? "" : Describe(synth.error()));
    return synth ? std::move(*synth) : nullptr;
}

class SongSynthTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access(kTestSoundFont, R_OK) != 0)
            GTEST_SKIP() << kTestSoundFont << " is missing: install timgm6mb-soundfont";
    }
};

TEST_F(SongSynthTest, PlaysToTheLastTickThenRingsOutAndStops) {
    const std::unique_ptr<SongSynth> synth = Open(ConvertedMidi(RestingSong()));
    ASSERT_TRUE(synth);
    // The length of 2184 ticks splits at the tempo change: 1536 ticks are 16 quarters of 0.5 s, or
    // 8 s, and 648 ticks are 6.75 quarters of 0.4 s, or 2.7 s.
    const Rendered sound = RenderAll(*synth, 2184);
    ASSERT_TRUE(synth->Finished());
    EXPECT_EQ(synth->Tick(), 2184); // the last note-off, where the converted file ends
    // 1536 ticks at 120 a minute and 648 at 150: 10.7 seconds.
    EXPECT_NEAR(static_cast<double>(sound.framesToSongEnd) / kSampleRate, 10.7, 0.05);
    const auto tail = static_cast<std::int64_t>(sound.left.size()) - sound.framesToSongEnd;
    EXPECT_GT(tail, 0);
    // Staying below the limit shows that the sound died away by itself and was not cut off by the
    // cap.
    EXPECT_LT(tail, kTailLimitFrames);
    // The last block rendered is the silent one that ended it.
    const auto last = std::max_element(sound.left.end() - kBlock, sound.left.end(),
                                       [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    // 1/32768 is one step of a 16-bit sample, so what is left would be lost in a 16-bit file
    // anyway.
    EXPECT_LT(std::fabs(*last), 1.0f / 32768);
    // After Finished, only silence.
    std::vector<float> left(kBlock, 1.0f), right(kBlock, 1.0f);
    // The buffers start at full scale, so a call that leaves them untouched fails the check
    // instead of passing as silence.
    synth->Render(left, right);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(SongSynthTest, SameSongAndSoundFontGiveTheSameSamples) {
    const Bytes midi = ConvertedMidi(RestingSong());
    // Both synths are open before either renders, so state shared between them would show up as a
    // difference. The comparison is exact, with no tolerance.
    const std::unique_ptr<SongSynth> first = Open(midi), second = Open(midi);
    ASSERT_TRUE(first && second);
    const Rendered a = RenderAll(*first, 2184), b = RenderAll(*second, 2184);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

TEST_F(SongSynthTest, ANoteThatNeverEndsRingsForTheTailLimitOnly) {
    // An organ note held past the End of Track, a quarter note in.
    const Bytes midi = MidiFile({{0x00, 0xC0, 19, 0x00, 0x90, 60, 100, 0x60, 0xFF, 0x2F, 0x00}});
    const std::unique_ptr<SongSynth> synth = Open(midi);
    ASSERT_TRUE(synth);
    // 96 is the 0x60 ticks between the note-on and the End of Track.
    const Rendered sound = RenderAll(*synth, 96);
    ASSERT_TRUE(synth->Finished());
    const auto tail = static_cast<std::int64_t>(sound.left.size()) - sound.framesToSongEnd;
    EXPECT_GE(tail, kTailLimitFrames);
    // Sound is rendered in whole blocks, so the tail may pass the limit, but by less than one
    // block.
    EXPECT_LT(tail, kTailLimitFrames + static_cast<std::int64_t>(kBlock));
}

TEST_F(SongSynthTest, AFileThatFluidSynthCannotLoadIsAnUnusableSoundFont) {
    const TempFolder folder;
    // The bytes begin as a SoundFont file does, with RIFF and sfbk, but nothing usable follows.
    // The refusal must then come from FluidSynth's loading and not from a look at the signature.
    Bytes broken = {'R', 'I', 'F', 'F', 0x40, 0x40, 0x40, 0x40, 's', 'f', 'b', 'k'};
    broken.resize(broken.size() + 64, 0x01);
    const std::string path = folder.Write("broken.sf2", broken);
    const Expected<std::unique_ptr<SongSynth>> synth = SongSynth::Open(ConvertedMidi(RestingSong()), path);
    ASSERT_FALSE(synth);
    EXPECT_EQ(synth.error().kind, ErrorKind::SoundFontUnusable);
    // rfind at position 0 tests how the text begins, which leaves the rest of the message open.
    EXPECT_EQ(Describe(synth.error()).rfind("cannot use the sound font " + path + ": FluidSynth could not load it", 0),
              0u)
        << Describe(synth.error());
}

TEST_F(SongSynthTest, AnAudioDriverThatCannotOpenIsSaidWithItsName) {
    const std::unique_ptr<SongSynth> synth = Open(ConvertedMidi(RestingSong()));
    ASSERT_TRUE(synth);
    const Expected<std::unique_ptr<AudioOutput>> output = OpenAudioDevice(*synth, "no-such-driver");
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().kind, ErrorKind::NoAudioDevice);
    EXPECT_EQ(Describe(output.error()),
              "cannot play: no audio device could be opened (no-such-driver: Couldn't find the requested audio "
              "driver 'no-such-driver')");
    // A device that fails to open must not use up the song: the synth can still be played.
    EXPECT_FALSE(synth->Finished());
}

} // namespace
} // namespace tembrix::test
