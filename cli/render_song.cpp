/*
 * Renders one song that is already in memory into an audio file, and turns the result into
 * messages and an exit status. A failure, a cancelled run and a finished file each leave by their
 * own return.
 */
#include "cli/render_song.h"

#include <fmt/format.h>

#include "cli/conversion_words.h"
#include "cli/interrupt_guard.h"
#include "cli/play_position.h"
#include "cli/sound_words.h"
#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "sound/song_synth.h"

namespace tembrix {

int RenderSong(const CliContext& context, const SongInMemory& song, const std::string& soundFont,
               const std::string& path, AudioFormat format, DestinationPolicy policy) {
    Expected<std::unique_ptr<SongSynth>> synth = SongSynth::Open(song.report.midi, soundFont);
    if (!synth) {
        context.Error(SoundMessage(synth.error()));
        return kExitUnusable;
    }
    const Expected<RenderedAudio> rendered =
        RenderAudioFile(NativePlatform(), **synth, path, format, policy, song.guarded, context.stop);
    if (!rendered) {
        const Error error = AsWriteOfSong(rendered.error(), song.report.song, song.input);
        context.Error(CliMessage(error));
        return ExitStatusOf(error);
    }
    // Cancelling is a result, not an error, so it has to be tested apart from the failure above.
    if (rendered->cancelled) {
        context.Error(fmt::format("interrupted: {} was not written", path));
        return InterruptedExitStatus();
    }
    // The song is const, so a copy takes the destination path that the damage text is made from.
    ConversionReport report = song.report;
    report.destination = path;
    if (const std::string damage = DescribeDamage(report); !damage.empty()) context.Warning(damage);
    // Frames over the sample rate give seconds: 185 times kSampleRate frames show as 3:05.
    context.Detail(fmt::format("wrote {} ({})", path, ClockTime(static_cast<double>(rendered->frames) / kSampleRate)));
    return kExitOk;
}

} // namespace tembrix
