/*
 * Builds a small fixed song in memory and, separately, the facts a reader should find in it.
 * Notes, bars and tempo changes are plain tables in absolute ticks, 96 to the quarter note.
 * DemoSong turns them into records through AtTicks, while DemoExpectations prints the same tables
 * as text. Both draw on Parts, Bars and kTempoChanges, so a change there moves the song and its
 * expected facts together. The preamble records of a part have no line among the expectations.
 */
#include "tools/demo_song.h"

#include <initializer_list>

namespace tembrix {

namespace {

constexpr std::int32_t kBeat = 96;
constexpr std::uint8_t kBaseTempo = 112;
constexpr std::uint8_t kOutput = 0x90;

struct Bar {
    std::int32_t start;
    std::uint8_t beats;
};

// 4/4 for four bars, 3/4 for two, 4/4 again to the end.
const std::vector<Bar>& Bars() {
    static const std::vector<Bar> bars = {{0, 4},    {384, 4},  {768, 4},  {1152, 4},
                                          {1536, 3}, {1824, 3}, {2112, 4}, {2496, 4}};
    return bars;
}
// Where the last bar ends: it starts at 2496 and lasts 4 * 96 = 384 ticks. This is not derived
// from Bars(), so it has to change by hand along with the bars.
constexpr std::int32_t kSongEnd = 2880;

struct TempoChange {
    std::int32_t tick;
    std::uint16_t factor;
};
const TempoChange kTempoChanges[] = {{1536, 288}, {2112, 224}}; // 126 and 98 beats a minute

struct Note {
    std::int32_t tick;
    std::uint8_t key;
    std::uint8_t velocity;
    std::uint16_t gate;
};

// `channel` goes into the notes only; the preamble records carry their own channel, which has to
// be kept the same.
struct Part {
    std::uint8_t channel;
    std::vector<TimedRecord> preamble;
    std::vector<Note> notes;
};

// A note in beats, played a little short of its full length as a player would.
struct Played {
    double beat;
    std::uint8_t key;
    double beats;
};

// Each gate ends 8 ticks early: beat 19 for 1 beat gives tick 1824 and gate 88. A length under 8
// ticks would give a negative gate, which the unsigned field cannot hold.
void AddNotes(Part& part, std::initializer_list<Played> notes, std::uint8_t velocity) {
    for (const Played& n : notes)
        part.notes.push_back({static_cast<std::int32_t>(n.beat * kBeat), n.key, velocity,
                              static_cast<std::uint16_t>(n.beats * kBeat - 8)});
}

Part Melody() {
    Part part{0, {{0, ProgramChangeRecord(0, 0, 73)}, {0, ControlChangeRecord(0, 0, 7, 100)}}, {}};
    AddNotes(part,
             {{0, 76, 1},  {1, 74, 1},  {2, 72, 1},  {3, 74, 1},  {4, 76, 1},  {5, 76, 1},  {6, 76, 2},  {8, 74, 1},
              {9, 74, 1},  {10, 74, 2}, {12, 76, 1}, {13, 79, 1}, {14, 79, 2}, {16, 76, 1}, {17, 74, 1}, {18, 72, 1},
              {19, 74, 1}, {20, 76, 1}, {21, 76, 1}, {22, 74, 1}, {23, 74, 1}, {24, 76, 1}, {25, 74, 1}, {26, 72, 4}},
             96);
    return part;
}

Part Bass() {
    Part part{1, {{0, ProgramChangeRecord(0, 1, 33)}, {0, ControlChangeRecord(0, 1, 7, 110)}}, {}};
    AddNotes(part,
             {{0, 48, 2},
              {2, 43, 2},
              {4, 48, 2},
              {6, 43, 2},
              {8, 43, 2},
              {10, 50, 2},
              {12, 48, 2},
              {14, 43, 2},
              {16, 48, 3},
              {19, 43, 3},
              {22, 43, 2},
              {24, 50, 2},
              {26, 48, 4}},
             90);
    return part;
}

Part Drums() {
    constexpr std::uint8_t kKick = 36, kSnare = 38, kHat = 42, kCrash = 49;
    Part part{9, {{0, ControlChangeRecord(0, 9, 7, 100)}}, {}};
    // The last bar is left out of the pattern and gets only a kick and a crash, added after the
    // loop.
    for (std::size_t b = 0; b + 1 < Bars().size(); ++b) {
        const Bar& bar = Bars()[b];
        for (std::int32_t beat = 0; beat < bar.beats; ++beat) {
            const std::int32_t tick = bar.start + beat * kBeat;
            // In 4/4 the kick falls on beats 0 and 2, in 3/4 on beat 0 alone; the other beats get
            // the snare.
            const bool strong = beat == 0 || (bar.beats == 4 && beat == 2);
            part.notes.push_back({tick, strong ? kKick : kSnare, 100, 24});
            part.notes.push_back({tick, kHat, 70, 24});
            part.notes.push_back({tick + kBeat / 2, kHat, 50, 24});
        }
    }
    part.notes.push_back({Bars().back().start, kKick, 110, 24});
    part.notes.push_back({Bars().back().start, kCrash, 110, 300});
    return part;
}

std::vector<Part> Parts() {
    return {Melody(), Bass(), Drums()};
}

} // namespace

SongSpec DemoSong() {
    SongSpec song;
    song.baseTempo = kBaseTempo;
    song.trackOutputs.fill(kOutput);
    for (const Bar& bar : Bars()) song.measures.push_back({0xF4, 0x00, bar.beats});

    std::vector<TimedRecord> setup;
    for (const TempoChange& change : kTempoChanges) setup.push_back({change.tick, TempoChangeRecord(0, change.factor)});
    setup.push_back({kSongEnd, EndRecord()});
    song.setup = AtTicks(setup);

    const std::vector<Part> parts = Parts();
    for (std::size_t t = 0; t < parts.size(); ++t) {
        // The preamble goes in first and the end record last: the sort in AtTicks is stable, so
        // the program change stays ahead of a note at tick 0. Tracks beyond the parts stay empty,
        // without even an end record.
        std::vector<TimedRecord> records = parts[t].preamble;
        for (const Note& note : parts[t].notes)
            records.push_back({note.tick, NoteRecord(0, parts[t].channel, note.key, note.velocity, note.gate)});
        records.push_back({kSongEnd, EndRecord()});
        song.tracks[t] = AtTicks(records);
    }
    return song;
}

std::vector<std::string> DemoExpectations() {
    std::vector<std::string> lines;
    const std::vector<Part> parts = Parts();
    for (std::size_t t = 0; t < parts.size(); ++t)
        for (const Note& note : parts[t].notes)
            lines.push_back("note " + std::to_string(t + 1) + " " + std::to_string(note.tick) + " " +
                            std::to_string(parts[t].channel) + " " + std::to_string(note.key) + " " +
                            std::to_string(note.velocity) + " " + std::to_string(note.gate));
    lines.push_back("tempo 0 " + std::to_string(kBaseTempo));
    // Factors are 256ths of the base tempo: 112 * 288 / 256 = 126. std::to_string prints a double
    // with six decimals, so this gives 126.000000 where the line before gives a plain 112.
    for (const TempoChange& change : kTempoChanges)
        lines.push_back("tempo " + std::to_string(change.tick) + " " +
                        std::to_string(static_cast<double>(kBaseTempo) * change.factor / 256));
    // No bar has 0 beats, so the first bar always reports its time; after that only a change does,
    // which gives lines at ticks 0, 1536 and 2112.
    std::uint8_t beats = 0;
    for (const Bar& bar : Bars()) {
        if (bar.beats != beats)
            lines.push_back("timesig " + std::to_string(bar.start) + " " + std::to_string(bar.beats) + " 4");
        beats = bar.beats;
    }
    return lines;
}

} // namespace tembrix
