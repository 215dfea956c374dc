#pragma once

#include <CLI/CLI.hpp>

#include "engine/midi_form.h"

namespace tembrix {

// --format and --title, as every command that writes or describes a MIDI
// file takes them.
struct MidiFormOptions {
    int format = 1;
    bool title = false;

    MidiForm Form() const { return {format == 0, title}; }
};

void AddMidiFormOptions(CLI::App& command, MidiFormOptions& options);

} // namespace tembrix
