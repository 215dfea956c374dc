// Writes the files of the bundled demo disk into a folder, with the upper-case
// names a FAT floppy shows on Linux: MC500DIR.TNB and TNB000xx.SNG.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "disk/ascii_case.h"
#include "disk/song_list.h"
#include "tools/demo_song.h"
#include "tools/directory_writer.h"
#include "tools/song_writer.h"

namespace tembrix {
namespace {

constexpr std::int32_t kQuarter = 96;
constexpr std::uint8_t kPort0 = 0x90;

struct Note {
    std::int32_t tick;
    std::uint8_t key;
    std::int32_t length;
    std::uint8_t velocity = 96;
};

// One track of notes on `channel`, after a program change and an end at `end`.
std::vector<SongRecord> Track(std::uint8_t channel, std::uint8_t program, const std::vector<Note>& notes,
                              std::int32_t end) {
    // The program change goes in first and the end last, an order the stable sort in AtTicks keeps
    // where ticks are equal.
    std::vector<TimedRecord> records = {{0, ProgramChangeRecord(0, channel, program)}};
    for (const Note& note : notes)
        records.push_back(
            {note.tick, NoteRecord(0, channel, note.key, note.velocity, static_cast<std::uint16_t>(note.length))});
    records.push_back({end, EndRecord()});
    return AtTicks(records);
}

// A song of `bars` equal bars with empty tracks and a setup list holding just an end record at
// tick 0. The callers fill in the tracks, and Arpeggio replaces the setup list as well.
SongSpec Song(std::uint8_t tempo, std::uint8_t beatCode, std::uint8_t beats, int bars) {
    SongSpec song;
    song.baseTempo = tempo;
    song.trackOutputs.fill(kPort0);
    song.measures.assign(static_cast<std::size_t>(bars), MeasureListEntry{beatCode, 0, beats});
    song.setup = {EndRecord()};
    return song;
}

// Sixteen quarter notes fill the four bars exactly, so the track ends at 16 * 96 = 1536. Each note
// sounds for 88 of its 96 ticks.
SongSpec MajorScale() {
    SongSpec song = Song(100, 0xF4, 4, 4);
    const std::uint8_t steps[] = {60, 62, 64, 65, 67, 69, 71, 72, 72, 71, 69, 67, 65, 64, 62, 60};
    std::vector<Note> notes;
    for (std::size_t i = 0; i < std::size(steps); ++i)
        notes.push_back({static_cast<std::int32_t>(i) * kQuarter, steps[i], kQuarter - 8});
    song.tracks[0] = Track(0, 0, notes, 16 * kQuarter);
    return song;
}

// The root falls on the first beat, and a major triad starting an octave above it on the other
// two: root 43 gives 55, 59 and 62.
SongSpec Waltz() {
    constexpr std::int32_t kBar = 3 * kQuarter;
    SongSpec song = Song(150, 0xF4, 3, 8);
    const std::uint8_t roots[] = {43, 50, 43, 50, 48, 43, 50, 43}; // G D G D C G D G
    std::vector<Note> bass, chords;
    for (std::int32_t bar = 0; bar < 8; ++bar) {
        const std::uint8_t root = roots[bar];
        bass.push_back({bar * kBar, root, kQuarter - 8, 100});
        for (std::int32_t beat = 1; beat < 3; ++beat)
            for (const int interval : {12, 16, 19})
                chords.push_back(
                    {bar * kBar + beat * kQuarter, static_cast<std::uint8_t>(root + interval), kQuarter / 2, 70});
    }
    song.tracks[0] = Track(0, 32, bass, 8 * kBar);
    song.tracks[1] = Track(1, 48, chords, 8 * kBar);
    return song;
}

SongSpec DrumPattern() {
    constexpr std::uint8_t kKick = 36, kSnare = 38, kHat = 42, kOpenHat = 46;
    SongSpec song = Song(120, 0xF4, 4, 4);
    std::vector<Note> hits;
    for (std::int32_t eighth = 0; eighth < 32; ++eighth) {
        // One step is an eighth note of 48 ticks, and eight steps make a bar. The open hat takes
        // the last eighth of each bar.
        const std::int32_t tick = eighth * kQuarter / 2;
        hits.push_back({tick, eighth % 8 == 7 ? kOpenHat : kHat, 24, eighth % 2 ? std::uint8_t{60} : std::uint8_t{90}});
        // Kick on the first and third beats, with an extra one at step 11 of every 16, which is
        // tick 528 the first time round. The snare takes the second and fourth beats.
        if (eighth % 4 == 0 || eighth % 16 == 11) hits.push_back({tick, kKick, 24, 110});
        if (eighth % 4 == 2) hits.push_back({tick, kSnare, 24, 105});
    }
    song.tracks[0] = Track(9, 0, hits, 16 * kQuarter);
    return song;
}

// Sixteenth-note arpeggios in 6/8, slowing down in the second half.
SongSpec Arpeggio() {
    constexpr std::int32_t kEighth = kQuarter / 2;
    constexpr std::int32_t kBar = 6 * kEighth;
    SongSpec song = Song(90, 0xF2, 6, 4);
    // Replaces the setup list from Song. The change comes after two bars of 288 ticks, at tick
    // 576, and gives 90 * 192 / 256 = 67.5 beats a minute.
    song.setup = AtTicks({{2 * kBar, TempoChangeRecord(0, 192)}, {4 * kBar, EndRecord()}});
    const std::uint8_t chord[] = {57, 60, 64, 69, 64, 60}; // A minor, up and down
    std::vector<Note> notes;
    // Twelve sixteenths of 24 ticks make a bar, so the six-note figure runs twice in each. Its
    // first note is struck harder, 100 against 80.
    for (std::int32_t i = 0; i < 4 * 12; ++i)
        notes.push_back({i * kEighth / 2, chord[i % 6], kEighth / 2, static_cast<std::uint8_t>(i % 6 ? 80 : 100)});
    song.tracks[0] = Track(0, 46, notes, 4 * kBar);
    return song;
}

// `slotIndex` decides both the directory slot and the name of the song file, which is what ties an
// entry to its file.
struct DemoDiskSong {
    int slotIndex;
    const char* name;
    SongSpec song;
};

// Free slots between used ones, and names from three to sixteen characters.
std::vector<DemoDiskSong> DemoDiskSongs() {
    return {
        {0, "Demo Song", DemoSong()}, {2, "C Major Scale", MajorScale()},
        {3, "Waltz", Waltz()},        {5, "Drum Pattern 120", DrumPattern()},
        {10, "Arp", Arpeggio()},
    };
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check makes a failure to flush the last bytes count too. A file that
    // could not be opened is also reported below, since its stream stays failed.
    out.close();
    if (!out) std::cerr << "tembrix-make-demo-disk: cannot write " << path.string() << '\n';
    return static_cast<bool>(out);
}

} // namespace
} // namespace tembrix

int main(int argc, char** argv) {
    using namespace tembrix;
    if (argc != 2) {
        std::cerr << "usage: tembrix-make-demo-disk FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "tembrix-make-demo-disk: cannot create " << folder.string() << ": " << ec.message() << '\n';
        return 1;
    }
    std::vector<SlotRecord> slots;
    bool ok = true;
    for (const DemoDiskSong& entry : DemoDiskSongs()) {
        slots.push_back({.slotIndex = entry.slotIndex, .name = entry.name});
        // The write stands before `&& ok`, so the remaining files are still tried after one has
        // failed; the exit code is then 1.
        ok = WriteFile(folder / AsciiUpper(SongFileName(entry.slotIndex)), BuildSongFile(entry.song)) && ok;
    }
    ok = WriteFile(folder / "MC500DIR.TNB", MakeDirectoryFile(slots)) && ok;
    return ok ? 0 : 1;
}
