// Audio files: whole WAV and FLAC files of the same samples, put in place only
// when whole, and never over what must be kept.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "engine/memory_platform.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"
#include "sound/audio_file.h"
#include "tests/sound/sound_songs.h"
#include "tests/sound/wav_reader.h"
#include "tests/support/temp_folder.h"

namespace tembrix::test {
namespace {

namespace fs = std::filesystem;

class AudioFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access(kTestSoundFont, R_OK) != 0)
            GTEST_SKIP() << kTestSoundFont << " is missing: install timgm6mb-soundfont";
    }
    std::string Path(const std::string& name) const { return folder_.PathOf(name); }

    // Opens a new synth for each call, so no render starts where an earlier one left off. Replace
    // is passed throughout, so a file already at `path` is not by itself a reason to refuse; only
    // `guarded` can protect it.
    Expected<RenderedAudio> Render(const std::string& path, AudioFormat format,
                                   const std::vector<FileIdentity>& guarded = {}, StopToken stop = {},
                                   Platform& platform = NativePlatform()) {
        Expected<std::unique_ptr<SongSynth>> synth = SongSynth::Open(ConvertedMidi(RestingSong()), kTestSoundFont);
        if (!synth) return Fail(synth.error());
        return RenderAudioFile(platform, **synth, path, format, DestinationPolicy::Replace, guarded, stop);
    }

    // Counts the entries directly in the folder, so a leftover temporary file shows up as one too
    // many.
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()));
    }

    TempFolder folder_;
};

TEST_F(AudioFileTest, WavAndFlacHoldTheSameSixteenBitStereoSamples) {
    const Expected<RenderedAudio> wav = Render(Path("song.wav"), AudioFormat::Wav);
    const Expected<RenderedAudio> flac = Render(Path("song.flac"), AudioFormat::Flac);
    ASSERT_TRUE(wav && flac);
    EXPECT_EQ(wav->frames, flac->frames);

    const std::optional<WavSound> read = ReadWav(Path("song.wav"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->channels, 2);
    EXPECT_EQ(read->sampleRate, 44100);
    EXPECT_EQ(read->bitsPerSample, 16);
    EXPECT_EQ(static_cast<std::int64_t>(read->Frames()), wav->frames);

    // libsndfile wants the format field zero when it opens a file for reading, hence the empty
    // braces.
    SF_INFO info{};
    SNDFILE* file = sf_open(Path("song.flac").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
    // Samples are interleaved, so the buffer holds frames times channels, while sf_readf_short
    // below counts in frames: for stereo it fills two values per frame it returns.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames * info.channels));
    EXPECT_EQ(sf_readf_short(file, samples.data(), info.frames), info.frames);
    sf_close(file);
    EXPECT_EQ(samples, read->samples); // lossless, from the same render
    EXPECT_EQ(FilesInFolder(), 2u);    // no temporary file left behind
}

TEST_F(AudioFileTest, IsWrittenThroughTheHostsPlatform) {
    MemoryPlatform memory;
    memory.AddFolder("/out");
    ASSERT_TRUE(Render("/out/song.wav", AudioFormat::Wav, {}, {}, memory));
    Expected<std::unique_ptr<SongSynth>> synth = SongSynth::Open(ConvertedMidi(RestingSong()), kTestSoundFont);
    ASSERT_TRUE(synth);
    // A second render, from a synth of its own, serves as the reference: the file in memory must
    // match it byte for byte, so rendering has to be repeatable. The temporary folder staying
    // empty shows that nothing went to the real disk.
    const Expected<RenderedAudio> inMemory = RenderAudio(**synth, AudioFormat::Wav, {});
    ASSERT_TRUE(inMemory);
    EXPECT_EQ(memory.Bytes("/out/song.wav"), inMemory->bytes);
    EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(AudioFileTest, CtrlCLeavesWhatWasThere) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the render looks at the file.
    std::ofstream(Path("song.wav")) << "earlier";
    StopSource interrupted;
    // The stop is requested before rendering begins, so the outcome does not hang on timing.
    // Cancelling counts as a result with `cancelled` set, not as an error, which is why the test
    // asserts success first.
    interrupted.RequestStop();
    const Expected<RenderedAudio> rendered = Render(Path("song.wav"), AudioFormat::Wav, {}, interrupted);
    ASSERT_TRUE(rendered);
    EXPECT_TRUE(rendered->cancelled);
    std::ifstream in(Path("song.wav"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AudioFileTest, RefusesWhatCannotOrMustNotBeWritten) {
    std::ofstream(Path("song.sng")) << "the song";
    // The destination is the guarded file itself. Even under the Replace policy it must be
    // refused, by file identity.
    const Expected<RenderedAudio> guarded =
        Render(Path("song.sng"), AudioFormat::Wav, IdentityOf(NativePlatform(), Path("song.sng")));
    ASSERT_FALSE(guarded);
    EXPECT_EQ(guarded.error().kind, ErrorKind::DestinationIsInput);
    const Expected<RenderedAudio> nowhere = Render(Path("no/such/folder.wav"), AudioFormat::Wav);
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(Describe(nowhere.error()), "cannot create " + Path("no/such/folder.wav") + ": No such file or directory");
    // Only song.sng is left: neither refusal may leave a partial or temporary file behind.
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST(AudioFormatOf, TellsByTheExtensionInAnyCase) {
    EXPECT_EQ(AudioFormatOf("a.wav"), AudioFormat::Wav);
    // Only the last extension counts: the folder's ".flac" must not win over "B.WAV". Further
    // down, a bare "wav" has no dot and so no format.
    EXPECT_EQ(AudioFormatOf("dir.flac/B.WAV"), AudioFormat::Wav);
    EXPECT_EQ(AudioFormatOf("a.Flac"), AudioFormat::Flac);
    EXPECT_EQ(AudioFormatOf("a.mid"), std::nullopt);
    EXPECT_EQ(AudioFormatOf("wav"), std::nullopt);
}

} // namespace
} // namespace tembrix::test
