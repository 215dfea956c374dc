/*
 * Binds --format and --title to the caller's MidiFormOptions, which must outlive parsing since the
 * parser keeps references to its fields. Form() then turns the parsed values into the engine's
 * MidiForm.
 */
#include "cli/midi_form_options.h"

namespace tembrix {

void AddMidiFormOptions(CLI::App& command, MidiFormOptions& options) {
    command
        .add_option("--format", options.format,
                    "0: one track holding every event, named after the song, for players that read only "
                    "format 0; 1 (the default): \"Setup\" and \"Track 1\" to \"Track 8\"")
        ->check(CLI::IsMember({0, 1}));
    command.add_flag("--title", options.title,
                     "Name the first track after the song (its name on the disk, else the song file's name) "
                     "rather than \"Setup\"");
}

} // namespace tembrix
