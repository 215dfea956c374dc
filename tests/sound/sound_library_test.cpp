// The sound libraries, opened when first asked for: once per name, and a
// library that is absent or lacks a function is said by name.
#include <gtest/gtest.h>

#include "sound/sound_library.h"

namespace tembrix {
namespace {

TEST(SoundLibrary, InstalledOnesOpenOnce) {
    const Expected<const FluidSynthLibrary*> synth = LoadFluidSynth();
    ASSERT_TRUE(synth) << synth.error().detail;
    EXPECT_NE((*synth)->newSynth, nullptr);
    EXPECT_EQ(*LoadFluidSynth(), *synth);
    const Expected<const SndfileLibrary*> files = LoadSndfile();
    ASSERT_TRUE(files) << files.error().detail;
    EXPECT_NE((*files)->openVirtual, nullptr);
    EXPECT_TRUE(CheckSoundLibraries({}, true));
}

TEST(SoundLibrary, AbsentOrWrongLibraryIsSaidByName) {
    const Expected<const FluidSynthLibrary*> absent = LoadFluidSynth("libtembrix-absent.so.0");
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().kind, ErrorKind::SoundLibraryMissing);
    EXPECT_EQ(absent.error().path, "libtembrix-absent.so.0");
    EXPECT_EQ(absent.error().detail,
              "libtembrix-absent.so.0: cannot open shared object file: No such file or directory");
    // Asked again, it fails the same way rather than reading a half-filled table.
    ASSERT_FALSE(LoadFluidSynth("libtembrix-absent.so.0"));

    // zlib opens, but has none of libsndfile's functions.
    const Expected<const SndfileLibrary*> wrong = LoadSndfile("libz.so.1");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().path, "libz.so.1");
    EXPECT_NE(wrong.error().detail.find("undefined symbol: sf_open_virtual"), std::string::npos)
        << wrong.error().detail;

    const Expected<void> checked =
        CheckSoundLibraries({.fluidSynth = "libfluidsynth.so.3", .sndfile = "libz.so.1"}, false);
    EXPECT_TRUE(checked) << "libsndfile is only asked for with audio files";
    EXPECT_FALSE(CheckSoundLibraries({.fluidSynth = "libfluidsynth.so.3", .sndfile = "libz.so.1"}, true));
}

} // namespace
} // namespace tembrix
