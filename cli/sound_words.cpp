/*
 * Gets ready what hearing a song needs, and words what can go wrong with it. PrepareToHear
 * converts the song first and looks for the sound font second, so a song that cannot be used is
 * reported before the font is looked for. Failures of the libraries and of the font go through
 * SoundMessage, which adds a hint to what Describe says.
 */
#include "cli/sound_words.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "sound/audio_drivers.h"
#include "sound/sound_font.h"

namespace tembrix {

std::string SoundMessage(const Error& error) {
    // An error with a path already names a file, so it gets the plain wording without the advice
    // to install a font.
    if (error.kind == ErrorKind::SoundFontUnusable && error.path.empty())
        return fmt::format("{}; install one, or name a SoundFont file with --soundfont FILE", Describe(error));
    if (error.kind == ErrorKind::NoAudioDevice) {
        // With drivers "a" and "b" the hint ends its first half in "another driver (a, b here)";
        // with none the brackets are left out.
        const std::vector<std::string> drivers = PlayingAudioDrivers();
        return fmt::format("{}; --audio-driver names another driver{}, and render writes a file instead",
                           Describe(error), drivers.empty() ? "" : fmt::format(" ({} here)", fmt::join(drivers, ", ")));
    }
    if (error.kind == ErrorKind::SoundLibraryMissing)
        return fmt::format("{}; play and render need it installed, converting does not", Describe(error));
    return Describe(error);
}

// The sink holds the context by reference, so the context must outlive it.
LogSink FluidLogFor(const CliContext& context) {
    if (!context.Verbose()) return nullptr;
    return [&context](std::string_view line) { context.Detail(fmt::format("fluidsynth: {}", line)); };
}

bool SoundLibrariesOpen(const CliContext& context, bool audioFiles) {
    const Expected<void> opened = CheckSoundLibraries(context.soundLibraries, audioFiles);
    if (!opened) context.Error(SoundMessage(opened.error()));
    return opened.has_value();
}

std::string ChooseSoundFont(const CliContext& context, const std::string& chosen) {
    Expected<std::string> font = FindSoundFont(NativePlatform(), chosen);
    if (!font) {
        context.Error(SoundMessage(font.error()));
        return {};
    }
    context.Detail("sound font " + *font);
    return *font;
}

std::optional<SongToHear> PrepareToHear(CliContext& context, const std::string& input,
                                        const std::optional<std::string>& song, const std::string& chosenFont,
                                        int& status) {
    std::optional<SongInMemory> converted = ConvertNamedSong(context, input, song, status);
    if (!converted) return std::nullopt;
    std::string soundFont = ChooseSoundFont(context, chosenFont);
    // An empty name is ChooseSoundFont's only sign of failure; it has given the message already,
    // and the status is set here.
    if (soundFont.empty()) {
        status = kExitUnusable;
        return std::nullopt;
    }
    return SongToHear{std::move(*converted), std::move(soundFont)};
}

} // namespace tembrix
