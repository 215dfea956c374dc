/*
 * Draws the converted MIDI data, with its damage, as a picture, writes it as a PNG and turns the
 * outcome into a message and an exit status.
 */
#include "cli/piano_roll_png.h"

#include <fmt/format.h>

#include "cli/conversion_words.h"
#include "cli/song_in_memory.h"
#include "conversion/native_platform.h"
#include "sound/piano_roll.h"
#include "sound/piano_roll_picture.h"
#include "sound/png_file.h"

namespace tembrix {

int WritePianoRollPng(const CliContext& context, const std::string& path, const ConversionReport& converted,
                      const std::string& input, const std::vector<FileIdentity>& guarded) {
    const RollPicture picture = DrawPianoRoll(BuildPianoRoll(converted.midi, converted.damage));
    if (Expected<void> written = WritePngFile(NativePlatform(), path, picture.image, guarded); !written) {
        // Message and exit status both come from this one error, tied to the song and its input,
        // so they cannot disagree.
        const Error error = AsWriteOfSong(written.error(), converted.song, input);
        context.Error(CliMessage(error));
        return ExitStatusOf(error);
    }
    context.Detail(fmt::format("wrote {} ({} by {} pixels)", path, picture.image.Width(), picture.image.Height()));
    return kExitOk;
}

} // namespace tembrix
