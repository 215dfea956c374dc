// Writes a song in which a damaged disk has left three events with a data
// byte of 0x80 or more, in tracks 2 and 5; or with --expect, what a MIDI
// reader should find in its conversion (as tembrix-make-demo --expect says it)
// and, in a line "damage TEXT", what the conversion reports.
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/song_writer.h"

namespace tembrix {
namespace {

constexpr std::int32_t kBeat = 96;
constexpr std::uint16_t kGate = 80;

struct Note {
    int track; // 1 to 8
    std::uint8_t channel;
    std::int32_t tick;
    std::uint8_t key;
    std::uint8_t velocity;
};

// Eight notes a track.
std::vector<Note> Notes() {
    std::vector<Note> notes;
    for (const int track : {1, 2, 5})
        for (std::int32_t beat = 0; beat < 8; ++beat)
            notes.push_back({track, static_cast<std::uint8_t>(track - 1), beat * kBeat,
                             static_cast<std::uint8_t>(48 + 12 * (track % 3) + beat), 90});
    return notes;
}

SongSpec DamagedSong() {
    std::array<std::vector<TimedRecord>, 8> tracks;
    for (const Note& n : Notes())
        tracks[n.track - 1].push_back({n.tick, NoteRecord(0, n.channel, n.key, n.velocity, kGate)});
    tracks[1].push_back({5 * kBeat + 10, ControlChangeRecord(0, 1, 7, 100)});
    // The spoilt records: a velocity, a controller's value and a program
    // number. Each stands at the tick of the event before it, so the time a
    // left-out record gives up is none and every other event keeps its tick.
    tracks[1].push_back({3 * kBeat, NoteRecord(0, 1, 100, 0xC8, kGate)});
    tracks[1].push_back({4 * kBeat, ControlChangeRecord(0, 1, 7, 0x80)});
    tracks[4].insert(tracks[4].begin(), {0, ProgramChangeRecord(0, 4, 0x90)});
    SongSpec song;
    song.measures = {{0xF4, 0, 4}, {0xF4, 0, 4}};
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        song.tracks[t] = AtTicks(tracks[t]);
        song.tracks[t].push_back(EndRecord());
    }
    return song;
}

void PrintExpectations() {
    for (const Note& n : Notes())
        std::cout << "note " << n.track << ' ' << n.tick << ' ' << int(n.channel) << ' ' << int(n.key) << ' '
                  << int(n.velocity) << ' ' << kGate << '\n';
    std::cout << "damage 3 events with a data byte of 0x80 or more left out, in tracks 2 and 5\n";
}

} // namespace
} // namespace tembrix

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--expect") == 0) {
        tembrix::PrintExpectations();
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: make-data-byte-song OUT.sng | --expect\n";
        return 2;
    }
    const std::vector<std::uint8_t> bytes = tembrix::BuildSongFile(tembrix::DamagedSong());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "make-data-byte-song: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
